// Repeat rules read the way the store reads a file, against libical's own walk
// of the same rule from DTSTART. Our checks decide where libical's walk starts
// and stops, and expand the rules that repeat within a day: a check that says
// "no" too soon loses occurrences that libical finds.
#include "TestPrint.h"
#include "platform/files/ICalFile.h"

#include <gtest/gtest.h>
#include <libical/ical.h>

namespace {

QDateTime ruleInstant(const char* text)
{
    QDateTime t =
        QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    t.setTimeZone(QTimeZone::utc());
    return t;
}

QString ruleStamp(const QDateTime& t)
{
    return t.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ddd"));
}

// One event of no length, so an occurrence is in a span when its start is.
QStringList readStarts(const char* start, const char* rule, const QDateTime& from,
                       const QDateTime& to)
{
    QByteArray text = QByteArray("BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//test//EN\n"
                                 "BEGIN:VEVENT\nUID:rule\nDTSTART:") +
                      start + "\nRRULE:" + rule + "\nEND:VEVENT\nEND:VCALENDAR\n";
    text.replace("\n", "\r\n");
    const ICalFile::File file = ICalFile::parse(text, QStringLiteral("rule"));
    EXPECT_TRUE(file.parsed) << file.error.toStdString();
    EXPECT_EQ(file.faults, QStringList());
    if (!file.parsed)
        return {};
    const ICalFile::Read read =
        ICalFile::expand(*file.parsed, {.from = from, .to = to, .floating = QTimeZone::utc()});
    EXPECT_EQ(read.faults, QStringList());
    QList<QDateTime> starts;
    for (const CalendarStore::Event& e : read.events)
        starts << e.start;
    std::sort(starts.begin(), starts.end());
    QStringList out;
    for (const QDateTime& t : starts)
        out << ruleStamp(t);
    return out;
}

QStringList libicalStarts(const char* start, const char* rule, const QDateTime& from,
                          const QDateTime& to)
{
    icalrecur_iterator* it =
        icalrecur_iterator_new(icalrecurrencetype_from_string(rule), icaltime_from_string(start));
    EXPECT_TRUE(it);
    QStringList out;
    bool ended = false;
    for (int step = 0; it && step < 100'000 && !ended; ++step) {
        const icaltimetype t = icalrecur_iterator_next(it);
        const QDateTime at(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second),
                           QTimeZone::utc());
        ended = icaltime_is_null_time(t) || at >= to;
        if (!ended && at >= from)
            out << ruleStamp(at);
    }
    EXPECT_TRUE(ended) << "libical's walk did not reach the span's end";
    icalrecur_iterator_free(it);
    return out;
}

// No rows for what libical 3.0 itself gets wrong: it ignores BYSETPOS below
// MONTHLY, finds nothing for a negative BYMONTHDAY or BYYEARDAY below MONTHLY,
// and counts DTSTART twice when BYHOUR limits an hourly rule. Each span is
// short enough that a rule judged wrong shows.
TEST(ICalRules, ReadsEachRuleAsLibicalWalksIt)
{
    struct Row
    {
        const char* name;
        const char* start; // DTSTART, UTC
        const char* rule;
        const char* from; // the span, UTC
        const char* to;
        int shows; // occurrences libical finds in the span
    };
    const Row rows[] = {
        {.name = "last_day_of_each_month_in_a_leap_year",
         .start = "20280131T090000Z",
         .rule = "FREQ=MONTHLY;BYMONTHDAY=-1",
         .from = "20280201T000000Z",
         .to = "20280501T000000Z",
         .shows = 3},
        // the day before the last would be a Thursday, so a position one day
        // early finds no day at all
        {.name = "last_day_when_a_friday",
         .start = "20260130T090000Z",
         .rule = "FREQ=MONTHLY;BYDAY=FR;BYMONTHDAY=-1",
         .from = "20260701T000000Z",
         .to = "20260801T000000Z",
         .shows = 1},
        {.name = "last_weekday_of_each_month",
         .start = "20260130T090000Z",
         .rule = "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1",
         .from = "20260501T000000Z",
         .to = "20260701T000000Z",
         .shows = 2},
        {.name = "first_thursday_on_the_7th",
         .start = "20260101T100000Z",
         .rule = "FREQ=MONTHLY;BYDAY=1TH",
         .from = "20260501T000000Z",
         .to = "20260601T000000Z",
         .shows = 1},
        {.name = "last_thursday_on_the_24th_of_30_days",
         .start = "20260129T100000Z",
         .rule = "FREQ=MONTHLY;BYDAY=-1TH",
         .from = "20260901T000000Z",
         .to = "20261001T000000Z",
         .shows = 1},
        // weeks from Monday would put Sunday the 16th and the 30th in phase, not
        // the 23rd; only Sundays change week with WKST, so the other day is far
        // from it, else libical's walk would reach the Sunday through that day
        {.name = "fortnightly_sunday_in_weeks_from_sunday",
         .start = "20260801T090000Z",
         .rule = "FREQ=WEEKLY;INTERVAL=2;WKST=SU;BYDAY=SU,SA",
         .from = "20260822T000000Z",
         .to = "20260825T000000Z",
         .shows = 1},
        // the Sunday of 2028's week one: 2 January in weeks from Sunday, the 9th
        // in weeks from Monday
        {.name = "sunday_of_week_one_from_sunday",
         .start = "20260104T090000Z",
         .rule = "FREQ=YEARLY;BYWEEKNO=1;BYDAY=SU;WKST=SU",
         .from = "20280101T000000Z",
         .to = "20280104T000000Z",
         .shows = 1},
        // the tenth is at 05:00 the next day, and nothing after it
        {.name = "counted_hourly_ends_on_its_last",
         .start = "20260310T200000Z",
         .rule = "FREQ=HOURLY;COUNT=10",
         .from = "20260311T030000Z",
         .to = "20260311T080000Z",
         .shows = 3},
        {.name = "hourly_until_holds_its_last",
         .start = "20260310T200000Z",
         .rule = "FREQ=HOURLY;INTERVAL=3;UNTIL=20260311T050000Z",
         .from = "20260311T000000Z",
         .to = "20260311T120000Z",
         .shows = 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QDateTime from = ruleInstant(r.from), to = ruleInstant(r.to);
        const QStringList ours = readStarts(r.start, r.rule, from, to);
        const QStringList libicals = libicalStarts(r.start, r.rule, from, to);
        EXPECT_EQ(libicals.size(), r.shows) << libicals.join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(ours, libicals);
    }
}

} // namespace
