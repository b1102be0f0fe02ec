#include "Desk/DeskClock.h"

#include "Desk/calendar/CalendarModel.h"
#include "TestPrint.h"

#include <gtest/gtest.h>

namespace {

struct Local
{
    int y, mo, d, h, mi = 0, s = 0, ms = 0;
};

QDateTime in(const QTimeZone& zone, const Local& t)
{
    return QDateTime(QDate(t.y, t.mo, t.d), QTime(t.h, t.mi, t.s, t.ms), zone).toUTC();
}

DeskEvent timed(const QDateTime& start, const QDateTime& end, bool allDay = false)
{
    DeskEvent e;
    e.id = QStringLiteral("e@1");
    e.ekID = QStringLiteral("e");
    e.start = start;
    e.end = end;
    e.allDay = allDay;
    return e;
}

const QTimeZone kLondon(QByteArrayLiteral("Europe/London"));
const QTimeZone kIstanbul(QByteArrayLiteral("Europe/Istanbul"));

TEST(DeskClock, TheWordsOfWhenAcrossDaysAndOddDays)
{
    ASSERT_TRUE(kLondon.isValid() && kIstanbul.isValid()) << "tzdata is part of the machine";
    struct Case
    {
        const char* name;
        QTimeZone zone;
        Local start;
        Local now;
        const char* want;
    };
    // 2026-03-29 has 23 hours in London, 2026-10-25 has 25
    const Case cases[] = {
        {"seen_on_the_3rd", kIstanbul, {2025, 3, 5, 9}, {2025, 3, 3, 12}, "Wed 5 Mar 09:00"},
        {"after_midnight_is_tomorrow",
         kIstanbul,
         {2026, 10, 9, 0, 30},
         {2026, 10, 8, 23, 50},
         "Tomorrow 00:30"},
        {"before_midnight_is_today",
         kIstanbul,
         {2026, 10, 8, 23, 59},
         {2026, 10, 8, 0, 0},
         "23:59"},
        {"the_day_after_tomorrow",
         kIstanbul,
         {2026, 10, 10, 0, 0},
         {2026, 10, 8, 23, 59},
         "Sat 10 Oct 00:00"},
        {"a_23_hour_day_is_one_day",
         kLondon,
         {2026, 3, 30, 9},
         {2026, 3, 29, 0, 30},
         "Tomorrow 09:00"},
        {"the_morning_of_a_23_hour_day", kLondon, {2026, 3, 29, 23}, {2026, 3, 29, 0, 30}, "23:00"},
        {"a_25_hour_day_is_one_day",
         kLondon,
         {2026, 10, 26, 0, 15},
         {2026, 10, 25, 23, 30},
         "Tomorrow 00:15"},
        {"late_on_a_25_hour_day", kLondon, {2026, 10, 25, 23, 45}, {2026, 10, 25, 0, 30}, "23:45"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QDateTime start = in(c.zone, c.start);
        const DeskEvent e = timed(start, start.addSecs(3600));
        EXPECT_EQ(DeskClock::when(e, in(c.zone, c.now), c.zone), QString::fromUtf8(c.want));
    }
}

TEST(DeskClock, TheWordsCountMinutesUpAndEndAtTheEnd)
{
    const QDateTime start = in(kIstanbul, {2026, 10, 8, 9});
    const DeskEvent e = timed(start, start.addSecs(3600));
    EXPECT_EQ(DeskClock::when(e, start.addMSecs(-1), kIstanbul), "in 1 min");
    EXPECT_EQ(DeskClock::when(e, start.addSecs(-61), kIstanbul), "in 2 min");
    EXPECT_EQ(DeskClock::when(e, start.addSecs(-600), kIstanbul), "in 10 min");
    EXPECT_EQ(DeskClock::when(e, start.addSecs(-601), kIstanbul), "09:00");
    EXPECT_EQ(DeskClock::when(e, start.addSecs(3600), kIstanbul), "ended");
}

TEST(CalendarModel, NextWake)
{
    struct Case
    {
        const char* name;
        QTimeZone zone;
        Local start;
        Local end;
        Local after;
        Local want;
        bool allDay = false;
    };
    const Case cases[] = {
        {"a_boundary_under_half_a_second_ahead_is_skipped",
         kIstanbul,
         {2026, 10, 8, 10},
         {2026, 10, 8, 11},
         {2026, 10, 8, 9, 49, 59, 800},
         {2026, 10, 8, 9, 53}},
        {"ten_minutes_before",
         kIstanbul,
         {2026, 10, 8, 10},
         {2026, 10, 8, 11},
         {2026, 10, 8, 9, 40},
         {2026, 10, 8, 9, 50}},
        {"an_end_after_midnight_waits_for_midnight",
         kIstanbul,
         {2026, 10, 8, 23, 55},
         {2026, 10, 9, 0, 30},
         {2026, 10, 8, 23, 55},
         {2026, 10, 9, 0, 0}},
        {"ended_events_wake_at_midnight",
         kIstanbul,
         {2026, 10, 8, 8},
         {2026, 10, 8, 9},
         {2026, 10, 8, 9, 0},
         {2026, 10, 9, 0, 0}},
        {"all_day_events_have_no_boundaries",
         kIstanbul,
         {2026, 10, 8, 0},
         {2026, 10, 9, 0},
         {2026, 10, 7, 23, 59},
         {2026, 10, 8, 0, 0},
         true},
        {"midnight_of_a_23_hour_day",
         kLondon,
         {2026, 1, 1, 0},
         {2026, 1, 1, 1},
         {2026, 3, 29, 0, 30},
         {2026, 3, 30, 0, 0}},
        {"midnight_of_a_25_hour_day",
         kLondon,
         {2026, 1, 1, 0},
         {2026, 1, 1, 1},
         {2026, 10, 25, 23, 30},
         {2026, 10, 26, 0, 0}},
        {"the_evening_of_a_25_hour_day",
         kLondon,
         {2026, 1, 1, 0},
         {2026, 1, 1, 1},
         {2026, 10, 25, 0, 30},
         {2026, 10, 26, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DeskEvent e = timed(in(c.zone, c.start), in(c.zone, c.end), c.allDay);
        EXPECT_EQ(CalendarModel::nextWake({e}, in(c.zone, c.after), c.zone), in(c.zone, c.want));
    }
    EXPECT_EQ(CalendarModel::nextWake({}, in(kIstanbul, {2026, 10, 8, 12}), kIstanbul),
              in(kIstanbul, {2026, 10, 9, 0}));
}

} // namespace
