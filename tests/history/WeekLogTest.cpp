#include "history/WeekLog.h"

#include "TestPrint.h"
#include "base/Defaults.h"
#include "base/Json.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <set>

namespace {

QDateTime at(const char* zone, QDate day, QTime time)
{
    return QDateTime(day, time, QTimeZone(zone));
}

struct WeekLogRig
{
    std::unique_ptr<Defaults> defaults = Defaults::inMemory();
    QDateTime now{QDate(2026, 10, 7), QTime(12, 0), QTimeZone::utc()}; // a Wednesday
    WeekLog log{defaults.get(), [this] { return now; }, [] { return QTimeZone::utc(); }};

    std::optional<nlohmann::json> stored() const
    {
        const std::optional<QByteArray> data = defaults->data(QStringLiteral("week.stats"));
        if (!data)
            return std::nullopt;
        return nlohmann::json::parse(data->toStdString());
    }
};

struct StartCase
{
    const char* name;
    const char* zone;
    QDateTime date;
    QDateTime start;
};

TEST(WeekStart, IsTheFirstInstantOfMondayInTheZone)
{
    const StartCase cases[] = {
        {"monday_midnight_is_itself", "Europe/Paris",
         at("Europe/Paris", QDate(2026, 10, 5), QTime(0, 0)),
         at("Europe/Paris", QDate(2026, 10, 5), QTime(0, 0))},
        {"sunday_23_59_is_six_days_back", "Europe/Paris",
         at("Europe/Paris", QDate(2026, 10, 11), QTime(23, 59)),
         at("Europe/Paris", QDate(2026, 10, 5), QTime(0, 0))},
        // the week of a spring-forward is an hour short, of a fall-back an hour long
        {"paris_spring_forward_sunday", "Europe/Paris",
         at("Europe/Paris", QDate(2026, 3, 29), QTime(12, 0)),
         QDateTime(QDate(2026, 3, 22), QTime(23, 0), QTimeZone::utc())},
        {"paris_monday_after_spring_forward", "Europe/Paris",
         at("Europe/Paris", QDate(2026, 3, 30), QTime(8, 0)),
         QDateTime(QDate(2026, 3, 29), QTime(22, 0), QTimeZone::utc())},
        {"paris_fall_back_sunday", "Europe/Paris",
         at("Europe/Paris", QDate(2026, 10, 25), QTime(23, 59)),
         QDateTime(QDate(2026, 10, 18), QTime(22, 0), QTimeZone::utc())},
        // Sunday's midnight was skipped there; Monday's stood
        {"sao_paulo_spring_forward_sunday", "America/Sao_Paulo",
         at("America/Sao_Paulo", QDate(2018, 11, 4), QTime(12, 0)),
         QDateTime(QDate(2018, 10, 29), QTime(3, 0), QTimeZone::utc())},
        {"sao_paulo_fall_back_saturday", "America/Sao_Paulo",
         QDateTime(QDate(2019, 2, 17), QTime(2, 30), QTimeZone::utc()), // 23:30 the second time
         QDateTime(QDate(2019, 2, 11), QTime(2, 0), QTimeZone::utc())},
        // Monday 00:00 did not exist in Tehran that year: the week began at 01:00
        {"tehran_skipped_monday_midnight", "Asia/Tehran",
         QDateTime(QDate(2021, 3, 22), QTime(8, 0), QTimeZone::utc()),
         QDateTime(QDate(2021, 3, 21), QTime(20, 30), QTimeZone::utc())},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QTimeZone zone(c.zone);
        ASSERT_TRUE(zone.isValid()) << c.zone;
        EXPECT_EQ(WrappedRules::weekStart(c.date, zone), c.start);
    }
}

TEST(WeekStart, ALocaleWhoseWeekStartsOnSundayStillGivesMonday)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    ASSERT_EQ(QLocale().firstDayOfWeek(), Qt::Sunday);
    const QTimeZone utc = QTimeZone::utc();
    const QDateTime sunday(QDate(2026, 10, 11), QTime(9, 0), utc);
    const QDateTime start = WrappedRules::weekStart(sunday, utc);
    QLocale::setDefault(before);
    EXPECT_EQ(start, QDateTime(QDate(2026, 10, 5), QTime(0, 0), utc));
}

TEST(WeekStart, ARepeatedTimeIsItsFirstOccurrenceASkippedOneTheEndOfTheJump)
{
    const QTimeZone paris("Europe/Paris");
    EXPECT_EQ(WrappedRules::firstInstant(QDate(2026, 10, 25), QTime(2, 30), paris),
              QDateTime(QDate(2026, 10, 25), QTime(0, 30), QTimeZone::utc()));
    EXPECT_EQ(WrappedRules::firstInstant(QDate(2026, 3, 29), QTime(2, 30), paris),
              QDateTime(QDate(2026, 3, 29), QTime(1, 0), QTimeZone::utc()));
    EXPECT_EQ(WrappedRules::firstInstant(QDate(2026, 3, 29), QTime(18, 0), QTimeZone::utc()),
              QDateTime(QDate(2026, 3, 29), QTime(18, 0), QTimeZone::utc()));
}

TEST(WeekLog, CallsOfTwentySecondsOrMoreAddTheirLength)
{
    WeekLogRig rig;
    rig.log.callChanged(true);
    rig.now = rig.now.addSecs(19);
    rig.log.callChanged(false);
    EXPECT_EQ(rig.log.stats().callSeconds, 0);

    rig.log.callChanged(true);
    rig.now = rig.now.addSecs(30);
    rig.log.callChanged(true); // the call moved to another app: its start stays
    rig.now = rig.now.addSecs(15);
    rig.log.callChanged(false);
    EXPECT_EQ(rig.log.stats().callSeconds, 45);
    EXPECT_EQ(rig.log.stats().calls, 1);

    rig.now = rig.now.addSecs(100);
    rig.log.callChanged(false); // no call on record
    EXPECT_EQ(rig.log.stats().callSeconds, 45);
    EXPECT_EQ(rig.log.stats().calls, 1);
}

TEST(WeekLog, ACallCountsFromTwentySeconds)
{
    struct Case
    {
        qint64 ms;
        int calls;
    };
    for (const Case c : {Case{19'900, 0}, Case{20'000, 1}}) {
        SCOPED_TRACE(c.ms);
        WeekLogRig rig;
        rig.log.callChanged(true);
        EXPECT_FALSE(rig.stored()) << "a call's start is not stored";
        rig.now = rig.now.addMSecs(c.ms);
        rig.log.callChanged(false);
        EXPECT_EQ(rig.log.stats().calls, c.calls);
        EXPECT_EQ(rig.log.stats().callSeconds, c.calls ? 20.0 : 0.0);
        EXPECT_EQ(rig.stored().has_value(), c.calls == 1) << "a dropped call writes nothing";
    }
}

TEST(WeekLog, PowerCutsCountAndAddPositiveLengths)
{
    WeekLogRig rig;
    rig.log.cut();
    rig.log.cutEnded(40.5);
    rig.log.cut();
    rig.log.cutEnded(0);
    rig.log.cutEnded(-3);
    const WeekStats s = rig.log.stats();
    EXPECT_EQ(s.cuts, 2);
    EXPECT_DOUBLE_EQ(s.cutSeconds, 40.5);

    // the stored summary reads back whole
    WeekLog again(rig.defaults.get(), [&rig] { return rig.now; });
    EXPECT_EQ(again.stats(), s);
}

TEST(WeekLog, SongsCountTheirArtistsButNotABlankOne)
{
    WeekLogRig rig;
    rig.log.song(QStringLiteral(" Lumen\t"));
    rig.log.song(QStringLiteral("Lumen"));
    rig.log.song(QStringLiteral("lumen"));
    rig.log.song(QStringLiteral("  "));
    rig.log.song(QString());
    EXPECT_EQ(rig.log.stats().songs, 5);
    EXPECT_EQ(rig.log.stats().artists,
              (QMap<QString, int>{{QStringLiteral("Lumen"), 2}, {QStringLiteral("lumen"), 1}}));
}

TEST(WeekLog, AtMostSixtyArtistsTheLowestCountGoes)
{
    const auto sixty = [](WeekLog& log, bool oneSingle) {
        for (int i = 0; i < 60; ++i) {
            const QString name = QStringLiteral("artist %1").arg(i, 2, 10, QLatin1Char('0'));
            log.song(name);
            if (!(oneSingle && i == 17))
                log.song(name);
        }
    };
    {
        SCOPED_TRACE("every other name counted twice: the newcomer goes at once");
        WeekLogRig rig;
        sixty(rig.log, false);
        const QMap<QString, int> before = rig.log.stats().artists;
        rig.log.song(QStringLiteral("newcomer"));
        EXPECT_EQ(rig.log.stats().artists, before);
        EXPECT_EQ(rig.log.stats().songs, 121);
    }
    {
        SCOPED_TRACE("one other name counted once: one of the two goes");
        WeekLogRig rig;
        sixty(rig.log, true);
        rig.log.song(QStringLiteral("newcomer"));
        const QMap<QString, int> after = rig.log.stats().artists;
        EXPECT_EQ(after.size(), 60);
        EXPECT_NE(after.contains(QStringLiteral("newcomer")),
                  after.contains(QStringLiteral("artist 17")));
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            if (it.key() != QStringLiteral("newcomer") && it.key() != QStringLiteral("artist 17")) {
                EXPECT_EQ(it.value(), 2) << it.key().toStdString();
            }
        }
    }
}

TEST(WeekLog, TheStoredRecordHoldsExactlyTheTenKeys)
{
    WeekLogRig rig;
    rig.log.song(QStringLiteral("Orsa \"the\" Band"));
    rig.log.callChanged(true);
    rig.now = rig.now.addMSecs(61'250);
    rig.log.callChanged(false);
    const std::optional<nlohmann::json> json = rig.stored();
    ASSERT_TRUE(json && json->is_object());
    std::set<std::string> keys;
    for (auto it = json->begin(); it != json->end(); ++it)
        keys.insert(it.key());
    EXPECT_EQ(keys, (std::set<std::string>{"weekStart", "callSeconds", "calls", "songs", "artists",
                                           "shelfFiles", "cuts", "cutSeconds", "translations",
                                           "stashed"}));
    // Monday 2026-10-05 00:00 UTC in seconds since 2001, in its shortest form
    const QByteArray text = *rig.defaults->data(QStringLiteral("week.stats"));
    EXPECT_TRUE(text.contains("\"weekStart\":812851200.0,")) << text.toStdString();
    EXPECT_TRUE(text.contains("\"callSeconds\":61.25,")) << text.toStdString();
    EXPECT_EQ((*json)["artists"]["Orsa \"the\" Band"], 1);

    // another process of the same week reads it back equal
    WeekLog again(
        rig.defaults.get(), [&rig] { return rig.now; }, [] { return QTimeZone::utc(); });
    EXPECT_EQ(again.stats(), rig.log.stats());
}

TEST(WeekLog, AWeekStartFromAnotherZoneStillReadsBackExactly)
{
    // Kathmandu's quarter-hour offset makes a start that is no whole hour of UTC
    const QTimeZone zone("Asia/Kathmandu");
    WeekStats s = WeekStats::fresh(
        WrappedRules::weekStart(QDateTime(QDate(2026, 10, 7), QTime(3, 0), zone), zone));
    s.cutSeconds = 0.1 + 0.2; // a length whose shortest form is long
    const std::optional<WeekStats> back = WeekStats::fromJson(s.toJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, s);
    EXPECT_EQ(back->weekStart, QDateTime(QDate(2026, 10, 4), QTime(18, 15), QTimeZone::utc()));
}

TEST(WeekLog, ARecordThatDoesNotReadIsNotUsed)
{
    const char* good = R"({"weekStart":812851200.0,"callSeconds":0.0,"calls":1,"songs":2,)"
                       R"("artists":{"A":2},"shelfFiles":3,"cuts":0,"cutSeconds":0.0,)"
                       R"("translations":0,"stashed":0})";
    ASSERT_TRUE(WeekStats::fromJson(good));
    EXPECT_EQ(WeekStats::fromJson(good)->shelfFiles, 3);
    struct Case
    {
        const char* name;
        std::string from; // replaced in the good record
        std::string to;
    };
    const Case cases[] = {
        {"artists_missing", R"("artists":{"A":2},)", ""},
        {"calls_missing", R"("calls":1,)", ""},
        {"calls_as_text", R"("calls":1)", R"("calls":"1")"},
        {"calls_fractional", R"("calls":1)", R"("calls":1.5)"},
        {"artist_count_as_text", R"({"A":2})", R"({"A":"2"})"},
        {"artists_a_list", R"({"A":2})", R"(["A"])"},
        {"week_start_as_text", R"(812851200.0)", R"("2026-10-05")"},
        {"week_start_finer_than_a_millisecond", R"(812851200.0)", R"(812851200.0001)"},
        {"seconds_null", R"("cutSeconds":0.0)", R"("cutSeconds":null)"},
        {"not_json", R"("weekStart")", R"(weekStart)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = good;
        const std::size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        EXPECT_FALSE(WeekStats::fromJson(QByteArray::fromStdString(text)));
    }
    EXPECT_FALSE(WeekStats::fromJson("[]"));

    // the log starts afresh over a record missing its artists
    auto defaults = Defaults::inMemory();
    std::string missing = good;
    const std::string artists = R"("artists":{"A":2},)";
    missing.replace(missing.find(artists), artists.size(), "");
    defaults->set(QStringLiteral("week.stats"), QByteArray::fromStdString(missing));
    const QDateTime wednesday(QDate(2026, 10, 7), QTime(12, 0), QTimeZone::utc());
    WeekLog log(
        defaults.get(), [&] { return wednesday; }, [] { return QTimeZone::utc(); });
    EXPECT_EQ(log.stats(),
              WeekStats::fresh(QDateTime(QDate(2026, 10, 5), QTime(0, 0), QTimeZone::utc())));
}

TEST(WeekLog, ANewWeekReplacesTheOldRecordAtItsFirstChange)
{
    WeekLogRig rig;
    rig.now = QDateTime(QDate(2026, 10, 11), QTime(23, 59), QTimeZone::utc()); // Sunday
    rig.log.shelfFile();
    rig.log.stashed();
    rig.log.translated();
    const QByteArray sunday = *rig.defaults->data(QStringLiteral("week.stats"));

    rig.now = QDateTime(QDate(2026, 10, 12), QTime(0, 0), QTimeZone::utc()); // Monday
    WeekLog later(
        rig.defaults.get(), [&rig] { return rig.now; }, [] { return QTimeZone::utc(); });
    EXPECT_EQ(later.stats().shelfFiles, 0) << "last week's record is not read";
    EXPECT_EQ(*rig.defaults->data(QStringLiteral("week.stats")), sunday)
        << "nothing is written at loading";

    // reading the current week stores its fresh record though nothing happened
    const WeekStats fresh = WeekStats::fresh(rig.now);
    EXPECT_EQ(later.current(), fresh);
    EXPECT_EQ(WeekStats::fromJson(*rig.defaults->data(QStringLiteral("week.stats"))), fresh);

    // the first log, still holding Sunday's counts, drops them at its next change
    rig.log.shelfFile();
    WeekStats one = fresh;
    one.shelfFiles = 1;
    EXPECT_EQ(rig.log.stats(), one);
}

} // namespace
