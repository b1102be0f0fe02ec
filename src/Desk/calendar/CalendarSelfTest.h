#pragma once

#include "Desk/DeskEvent.h"
#include "base/SelfTest.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

// The calendar's check groups and the fixtures they share: times on 8 and 9
// October 2026 in a named zone three hours ahead of UTC.
namespace CalendarSelfTest {

// "Europe/Istanbul" (UTC+03:00, no daylight saving), else the system zone.
QTimeZone fixtureCalendar();
// 2026-10-<day> <hour>:<minute>:<second> in the fixture zone.
QDateTime fixtureTime(int day, int hour, int minute, int second = 0);
// A timed or all-day event of calendar "c" ("Work"), its id also its ekID.
DeskEvent fixtureEvent(const QString& id, const QString& title, const QDateTime& start,
                       const QDateTime& end, bool allDay = false);

// Which meeting link an event joins: six checks.
void linkChecks(const SelfTest::Reporter& report);
// Phases, wakes, the App Nap guard, the chip's event and its words: six checks.
void clockChecks(const SelfTest::Reporter& report);

} // namespace CalendarSelfTest
