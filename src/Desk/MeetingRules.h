#pragma once

#include "Desk/DeskEvent.h"
#include "pills/MeetingPill.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

// A meeting pill that is due: from T−10 ("#upcoming") and from T−2 ("#starting").
struct DueMeetingPill
{
    QString key; // the event's id and "#upcoming" or "#starting"
    DeskEvent event;
    DeskClock::Phase phase = DeskClock::Phase::upcoming;

    bool operator==(const DueMeetingPill&) const = default;
};

// Which meeting pills are due, which meetings are near enough to watch, and
// which stored buyer choices are still worth keeping; pure.
namespace MeetingRules {
// Due now and not yet shown; the caller keeps `shown`.
QList<DueMeetingPill> duePills(const QList<DeskEvent>& events, const QSet<QString>& shown,
                               const QDateTime& now);
// Timed meetings not over that start within 2 h, those under way included.
QList<DeskEvent> soon(const QList<DeskEvent>& events, const QDateTime& now);
// The earliest timed calendar meeting that starts after `now`; no Notion page.
std::optional<DeskEvent> nextTimed(const QList<DeskEvent>& events, const QDateTime& now);
// The choices keyed by occurrence id whose occurrence started less than a day ago.
QMap<QString, QString> pruned(const QMap<QString, QString>& choices, const QDateTime& now);
} // namespace MeetingRules
