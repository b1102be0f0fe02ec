#pragma once

#include "Desk/DeskClock.h"

#include <QDateTime>
#include <QString>

#include <optional>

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
