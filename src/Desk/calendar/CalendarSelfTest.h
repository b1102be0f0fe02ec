#pragma once

#include "Desk/DeskEvent.h"
#include "base/SelfTest.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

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

// What differs between the pages of the Notion query fixture.
struct NotionPageOptions
{
    QString status = QStringLiteral("o1"); // a status option id
    bool done = false;                     // the "Fait" box
    std::optional<QString> link;           // the url property
    bool trash = false;
    std::optional<QString> created; // a day "yyyy-MM-dd" in "Created on"
};
// One page of a Notion query answer; `due` is the JSON text of a date object.
QString notionPage(const QString& id, const QString& title, const std::optional<QString>& due,
                   const NotionPageOptions& options = {});
// Notion sources, search, dates, pages, the query, app links, veiled titles
// and done words: eleven checks.
void notionChecks(const SelfTest::Reporter& report);

} // namespace CalendarSelfTest
