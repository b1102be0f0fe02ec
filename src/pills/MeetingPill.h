#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace DeskClock {
// Where a meeting stands against its start and end; the meeting clock of the
// Desk decides it, the pill carries it.
enum class Phase {
    later,    // more than 10 minutes before the start
    upcoming, // from 10 minutes before the start
    starting, // from 2 minutes before the start
    now,      // from the start until the end
    over,     // from the end
};
} // namespace DeskClock

// The pill of a calendar meeting that is about to start.
struct MeetingPill
{
    QString eventID; // the event's occurrence id
    QString title;
    QDateTime start;
    DeskClock::Phase phase = DeskClock::Phase::upcoming;
    std::optional<QString> buyer; // the matched buyer's name
    int candidates = 0;           // possible buyers when the match is not one
    bool hasLink = false;         // the event carries a meeting link

    bool operator==(const MeetingPill&) const = default;
};
