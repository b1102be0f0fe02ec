#pragma once

#include "Desk/DeskEvent.h"
#include "pills/MeetingPill.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

// The time rules of a meeting; pure, the time and the calendar's zone passed in.
namespace DeskClock {

// "later", "upcoming", "starting", "now" or "over".
QString toRaw(Phase phase);

Phase phase(const DeskEvent& event, const QDateTime& now);
// The short words for the event's time: "in 4 min", "now · until 10:00",
// "09:00", "Tomorrow 09:00", "Wed 5 Mar 09:00", "ended".
QString when(const DeskEvent& event, const QDateTime& now, const QTimeZone& calendar);
// What the closed notch's chip shows: the timed meeting on now, else the next
// one today or within 12 h; equal starts keep the given order.
std::optional<DeskEvent> chipEvent(const QList<DeskEvent>& events, const QDateTime& now,
                                   const QTimeZone& calendar);
// A timed meeting starts in 2 to 7 minutes: the app must not nap.
bool guarded(const QList<DeskEvent>& events, const QDateTime& now);

} // namespace DeskClock
