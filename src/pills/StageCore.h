#pragma once

#include "pills/PillContent.h"

#include <QDateTime>
#include <QList>

#include <optional>

// The pure rules of the stage that every pill of the notch goes through.
namespace StageCore {

// A pill of the queue's waiting list, as the choice of the next one sees it.
struct Waiting
{
    int rank = 0;
    QDateTime at; // when it was put on the list

    bool operator==(const Waiting&) const = default;
};

// How urgent a pill is; a higher rank shows first.
int rank(const PillContent& content);

// The index of the waiting pill to show next: among those queued at most 60 s
// ago, the highest rank, then the oldest, then the first in the list.
std::optional<qsizetype> nextQueued(const QList<Waiting>& waiting, const QDateTime& now);

} // namespace StageCore
