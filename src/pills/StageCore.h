#pragma once

#include "pills/PillContent.h"
#include "pills/StageItem.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The pure rules of the stage: the order of its notices, their ripening, lip
// and next wake, and the rank and choice that every pill of the notch goes through.
namespace StageCore {

// The items that still matter (deadline after now, or none), critical first;
// within a class the least slack first and open-ended items last, then by id
// in Unicode scalar order; equal ids keep their input order.
QList<StageItem> order(const QList<StageItem>& items, const QDateTime& now);

// The items, in the given order, whose ripeAt is not after now and whose id is
// not in ripened.
QList<StageItem> ripening(const QList<StageItem>& items, const QDateTime& now,
                          const QSet<QString>& ripened);

// The fraction of the item's window left, 0 to 1; none without a deadline or
// a positive window.
std::optional<double> lip(const StageItem& item, const QDateTime& now);

// Seconds between two wakes for the lip of a window drawn widthPt points wide
// at two pixels a point: one pixel, held to 30 s…900 s.
double lipTick(double window, double widthPt);

// The earliest of every future deadline, every future ripeAt not yet ripened
// and the lip's next pixel of the first item; none without any.
std::optional<QDateTime> nextWake(const QList<StageItem>& items, const QDateTime& now,
                                  const QSet<QString>& ripened, double widthPt);

// A pill of the queue's waiting list, as the choice of the next one sees it.
struct Waiting
{
    int rank = 0;
    QDateTime at; // when it was put on the list

    bool operator==(const Waiting&) const = default;
};

// How urgent a pill is; a higher rank shows first.
int rank(const PillContent& content);

inline constexpr double maxWait = 60; // s a pill waits on the list for the band at most

// Whether a pill queued at `at` may still show: queued at most maxWait ago (a
// future time counts as fresh).
bool stillWaits(const QDateTime& at, const QDateTime& now);

// The index of the waiting pill to show next: among those that still wait,
// the highest rank, then the oldest, then the first in the list.
std::optional<qsizetype> nextQueued(const QList<Waiting>& waiting, const QDateTime& now);

} // namespace StageCore
