#include "CalendarFixture.h"
#include "TestPrint.h"
#include "base/Log.h"
#include "platform/files/CalendarStore.h"
#include "platform/files/ICalFile.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

// Calendar files as senders and exporters write them, hostile or merely
// large: every read ends, and what cannot be read leaves out only itself.
namespace {

const QTimeZone kFilesZone(QByteArrayLiteral("Europe/Istanbul"));
const QString kCal = QStringLiteral("acc/cal");

QDateTime istanbul(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 10, day), QTime(hour, minute), kFilesZone).toUTC();
}

QDateTime utc(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 10, day), QTime(hour, minute), QTimeZone::utc());
}

QByteArray ordinary(const QByteArray& uid)
{
    return "BEGIN:VEVENT\nUID:" + uid + "\nDTSTART:20261008T150000Z\nEND:VEVENT\n";
}

// The starts of each item in the file's events of 8 and 9 October in Istanbul.
struct Reading
{
    std::map<QString, QList<QDateTime>> starts; // by UID, sorted
    QString log;                                // what the read printed
};

Reading read(const QByteArray& body)
{
    StoreFolder store;
    store.calendar(kCal);
    store.ics(kCal + QStringLiteral("/file.ics"), body);
    const std::unique_ptr<CalendarStore> s = CalendarStore::openFolder(store.root());
    testing::internal::CaptureStdout();
    const QList<CalendarStore::Event> events =
        s->events({kCal}, istanbul(8, 0), istanbul(10, 0), kFilesZone);
    Reading r{.log = QString::fromStdString(testing::internal::GetCapturedStdout())};
    for (const CalendarStore::Event& e : events)
        r.starts[e.eventID] << e.start;
    for (auto& [uid, starts] : r.starts)
        std::sort(starts.begin(), starts.end());
    return r;
}

QByteArray zone(const QByteArray& id, const QByteArray& observances)
{
    return "BEGIN:VTIMEZONE\nTZID:" + id + "\n" + observances + "END:VTIMEZONE\n";
}

QByteArray observance(const char* kind, const char* start, const char* from, const char* to,
                      const QByteArray& rule = {})
{
    return QByteArray("BEGIN:") + kind + "\nDTSTART:" + start + "\nTZOFFSETFROM:" + from +
           "\nTZOFFSETTO:" + to + "\n" + (rule.isEmpty() ? QByteArray() : "RRULE:" + rule + "\n") +
           "END:" + kind + "\n";
}

// An invitation carries its sender's zone: one that changes every minute
// would keep libical expanding it for good. Such a zone is refused with a
// line; its events are read in the system's zone of that name, else as
// floating, and the file's other events stay. A real exporter's zone, yearly
// rules since 1601, is read as written.
TEST(CalendarFiles, AZoneLibicalCouldNotFinishIsRefusedAndItsEventsStay)
{
    ASSERT_TRUE(Log::on()) << "ctest runs this binary with BRISEL_LOG=1";
    const QByteArray windows = observance("STANDARD", "16010101T030000", "+0200", "+0100",
                                          "FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10") +
                               observance("DAYLIGHT", "16010101T020000", "+0100", "+0200",
                                          "FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3");
    struct Row
    {
        const char* name;
        QByteArray id;
        QByteArray observances;
        QDateTime shows;     // the event's start
        const char* refused; // the line's reason, or none when the zone is read
    };
    const Row rows[] = {
        {"every_minute_floating", "Sender Time",
         observance("STANDARD", "20200101T000000", "+0300", "+0300", "FREQ=MINUTELY"),
         istanbul(8, 10), "its rule FREQ=MINUTELY changes it more often than daily"},
        {"hourly_named_like_a_system_zone", "Europe/Istanbul",
         observance("STANDARD", "20200101T000000", "+0500", "+0500", "FREQ=HOURLY;INTERVAL=2"),
         istanbul(8, 10), "changes it more often than daily"},
        {"every_second_with_a_count", "Counted Time",
         observance("STANDARD", "20200101T000000", "+0300", "+0300",
                    "FREQ=SECONDLY;COUNT=100000000"),
         istanbul(8, 10), "changes it more often than daily"},
        {"monthly_since_1601", "Many Changes",
         observance("STANDARD", "16010101T000000", "+0300", "+0300", "FREQ=MONTHLY"),
         istanbul(8, 10), "it changes more than 2000 times"},
        {"no_day_holds_its_rule", "Never Time",
         observance("STANDARD", "20200101T000000", "+0300", "+0300",
                    "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30"),
         istanbul(8, 10), "no day can hold its rule"},
        {"yearly_since_1601", "W. Europe Standard Time", windows, utc(8, 8), nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const Reading got =
            read(zone(r.id, r.observances) + "BEGIN:VEVENT\nUID:zoned\nDTSTART;TZID=" + r.id +
                 ":20261008T100000\nDURATION:PT1H\nEND:VEVENT\n" + ordinary("ordinary"));
        EXPECT_EQ(got.starts.at("ordinary"), QList<QDateTime>{utc(8, 15)});
        ASSERT_TRUE(got.starts.count("zoned")) << got.log.toStdString();
        EXPECT_EQ(got.starts.at("zoned"), QList<QDateTime>{r.shows});
        const int lines = int(got.log.count(
            QStringLiteral("refused the time zone \"%1\": ").arg(QString::fromUtf8(r.id))));
        EXPECT_EQ(lines, r.refused ? 1 : 0) << got.log.toStdString();
        if (r.refused) {
            EXPECT_TRUE(got.log.contains(QString::fromLatin1(r.refused))) << got.log.toStdString();
        }
    }
}

// 300 weekly meetings with a COUNT in one file, and among them a series whose
// COUNT makes the walk start in 1700: each rule walks on a budget of its own,
// so the costly one leaves out only itself.
QByteArray series(int costlyAt)
{
    QByteArray body;
    for (int i = 0; i < 300; ++i) {
        // Thursdays from 4 January 2024, each at its own minute of the morning
        const QByteArray at =
            QDateTime(QDate(2024, 1, 4), QTime(6 + i / 60, i % 60), QTimeZone::utc())
                .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))
                .toLatin1();
        body += "BEGIN:VEVENT\nUID:series-" + QByteArray::number(i) + "\nDTSTART:" + at +
                "\nDURATION:PT30M\nRRULE:FREQ=WEEKLY;COUNT=200\nEND:VEVENT\n";
        if (i == costlyAt)
            body += "BEGIN:VEVENT\nUID:costly\nDTSTART:17000101T090000Z\n"
                    "RRULE:FREQ=DAILY;COUNT=5000000\nEND:VEVENT\n";
    }
    return body;
}

TEST(CalendarFiles, EachRuleHasABudgetOfItsOwn)
{
    ASSERT_TRUE(Log::on()) << "ctest runs this binary with BRISEL_LOG=1";
    const Reading got = read(series(150) + ordinary("ordinary"));
    int shown = 0;
    for (int i = 0; i < 300; ++i)
        shown += got.starts.count(QStringLiteral("series-%1").arg(i)) == 1 &&
                 got.starts.at(QStringLiteral("series-%1").arg(i)).size() == 1;
    EXPECT_EQ(shown, 300);
    EXPECT_EQ(got.starts.at("series-299"), QList<QDateTime>{utc(8, 10, 59)});
    EXPECT_FALSE(got.starts.count("costly"));
    EXPECT_EQ(got.log.count(QStringLiteral("left out the rule FREQ=DAILY;COUNT=5000000 of costly: "
                                           "it takes too long to walk")),
              1)
        << got.log.toStdString();
    EXPECT_TRUE(got.starts.count("ordinary"));
}

// The wall-time guard is only the last one, and a rule's own: made to run
// out once, it leaves out the rule it caught and no other.
TEST(CalendarFiles, TheWallTimeGuardLeavesOutOnlyTheRuleItCaught)
{
    QByteArray text = "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//test//EN\n" + series(-1) +
                      ordinary("ordinary") + "END:VCALENDAR\n";
    text.replace("\n", "\r\n");
    ICalFile::File file = ICalFile::parse(text, QStringLiteral("file"));
    ASSERT_TRUE(file.parsed);
    int checks = 0;
    const ICalFile::Read got = ICalFile::expand(
        *file.parsed, {.from = istanbul(8, 0), .to = istanbul(10, 0), .floating = kFilesZone},
        {.late = [&] { return ++checks == 1; }});
    QSet<QString> uids;
    for (const CalendarStore::Event& e : got.events)
        uids.insert(e.eventID);
    EXPECT_EQ(uids.size(), 300) << "299 series and the ordinary event";
    EXPECT_FALSE(uids.contains("series-0"));
    EXPECT_TRUE(uids.contains("series-1"));
    EXPECT_TRUE(uids.contains("ordinary"));
    EXPECT_EQ(got.faults, QStringList{"left out the rule FREQ=WEEKLY;COUNT=200 of series-0: it "
                                      "takes too long to walk"});
    EXPECT_FALSE(got.stopped);

    const std::atomic<bool> stop = true;
    const ICalFile::Read stopped = ICalFile::expand(
        *file.parsed, {.from = istanbul(8, 0), .to = istanbul(10, 0), .floating = kFilesZone},
        {.stop = &stop});
    EXPECT_TRUE(stopped.stopped);
    EXPECT_TRUE(stopped.events.isEmpty());
}

// A list of dates as one exporter writes it: one line, folded at 75 octets.
QByteArray dateList(const char* name, const QList<QDate>& days, const char* time)
{
    QByteArray line = name;
    line += ':';
    for (qsizetype i = 0; i < days.size(); ++i)
        line += (i ? "," : "") + days[i].toString(QStringLiteral("yyyyMMdd")).toLatin1() + time;
    QByteArray out;
    for (qsizetype i = 0; i < line.size(); i += 74)
        out += (i ? " " : "") + line.mid(i, 74) + "\n";
    return out;
}

// libical keeps INTERVAL in a short and only the first 500 values of one
// EXDATE or RDATE line: the rule past what it holds is left out, and a long
// list counts whole.
TEST(CalendarFiles, AnIntervalPastWhatLibicalHoldsAndLongListsOfDates)
{
    ASSERT_TRUE(Log::on()) << "ctest runs this binary with BRISEL_LOG=1";
    QList<QDate> cancelled; // 2,000 days up to the 8th
    for (int i = 1999; i >= 0; --i)
        cancelled << QDate(2026, 10, 8).addDays(-i);
    QList<QDate> extra; // 600 days, the 9th last
    for (int i = 599; i >= 0; --i)
        extra << QDate(2026, 10, 9).addDays(-7 * i);
    const Reading got =
        read("BEGIN:VEVENT\nUID:wide\nDTSTART:20261001T090000Z\nRRULE:FREQ=DAILY;INTERVAL=65537\n"
             "END:VEVENT\n"
             "BEGIN:VEVENT\nUID:daily\nDTSTART:20200101T090000Z\nRRULE:FREQ=DAILY\n" +
             dateList("EXDATE", cancelled, "T090000Z") +
             "END:VEVENT\n"
             "BEGIN:VEVENT\nUID:dated\nDTSTART:20150101T110000Z\n" +
             dateList("RDATE;VALUE=DATE-TIME", extra, "T110000Z") + "END:VEVENT\n" +
             ordinary("ordinary"));
    EXPECT_FALSE(got.starts.count("wide")) << "65537 would read as 1: every day";
    EXPECT_EQ(got.log.count(QStringLiteral("left out the rule FREQ=DAILY;INTERVAL=65537 of wide: "
                                           "an INTERVAL larger than 32767")),
              1)
        << got.log.toStdString();
    EXPECT_EQ(got.starts.at("daily"), QList<QDateTime>{utc(9, 9)}) << "every EXDATE counts";
    EXPECT_EQ(got.starts.at("dated"), QList<QDateTime>{utc(9, 11)}) << "every RDATE counts";
    EXPECT_TRUE(got.starts.count("ordinary"));
}

} // namespace
