// The rules the widgets and the notch's views share: timer texts and rings,
// the to-do order and life, the notes' version names and the shortcut list.
#include "Desk/TimerRules.h"
#include "Desk/widgets/NotesRing.h"
#include "Desk/widgets/ShortcutRules.h"
#include "Desk/widgets/TodoRules.h"
#include "Desk/widgets/WidgetJson.h"
#include "TestPrint.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1'791'450'000, QTimeZone::utc());

DeskTimer timer(double length, const QString& label = {}, std::optional<double> left = {})
{
    return {"t", label, kNow, kNow.addMSecs(qint64(length * 1000)), left};
}

TEST(TimerRules, DoneLine)
{
    const DeskTimer focus{"t", "Focus", kNow.addSecs(-1500), kNow, {}};
    const DeskTimer plain{"t", {}, kNow.addSecs(-1500), kNow, {}};
    struct Case
    {
        const char* name;
        DeskTimer timer;
        qint64 after; // s after the end
        const char* want;
    };
    const Case cases[] = {
        {"at_once", focus, 0, "25 min · Focus"},
        {"exactly_a_minute_late", focus, 60, "25 min · Focus"},
        {"a_second_more", focus, 61, "25 min · Focus · ended 1 min ago"},
        {"no_label_no_empty_part", plain, 180, "25 min · ended 3 min ago"},
        {"hours_late", focus, 2 * 3600 + 300, "25 min · Focus · ended 2 h 05 ago"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TimerRules::doneLine(c.timer, c.timer.end.addSecs(c.after)),
                  QString::fromUtf8(c.want));
    }
}

TEST(TimerRules, Minutes)
{
    const std::pair<const char*, std::optional<int>> cases[] = {
        {" 25 ", 25}, {"\t25", 25}, {"+5", 5},      {"1440", 1440},
        {"1", 1},     {"007", 7},   {"0", {}},      {"-5", {}},
        {"1441", {}}, {"2.5", {}},  {"25 min", {}}, {"", {}},
        {"+", {}},    {"2 5", {}},  {"25\n", {}},   {"99999999999999999999", {}},
        {"٢٥", {}}, // Arabic-Indic digits are no decimal number here
    };
    for (const auto& [text, want] : cases)
        EXPECT_EQ(TimerRules::minutes(QString::fromUtf8(text)), want) << text;
}

TEST(TimerRules, RingFill)
{
    struct Case
    {
        const char* name;
        DeskTimer timer;
        double at; // s after the start
        double want;
    };
    const Case cases[] = {
        {"start_equals_end", timer(0), 0, 0},
        {"just_started", timer(600), 0, 1},
        {"a_quarter_run", timer(600), 150, 0.75},
        {"past_its_end", timer(600), 700, 0},
        {"paused_with_more_left_than_its_length", timer(600, {}, 900.0), 50, 1},
        {"paused_reads_what_is_left", timer(600, {}, 300.0), 9999, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(TimerRules::ringFill(c.timer, kNow.addMSecs(qint64(c.at * 1000))), c.want);
    }
}

TEST(TimerRules, RunningAndEndedAtTheirEdges)
{
    const DeskTimer paused{"p", {}, kNow.addSecs(-900), kNow.addSecs(-600), 30.0};
    const DeskTimer now{"n", {}, kNow.addSecs(-60), kNow, {}};
    const DeskTimer soon{"s", {}, kNow, kNow.addMSecs(400), {}};
    const DeskTimer later{"l", {}, kNow, kNow.addMSecs(600), {}};
    const QList<DeskTimer> running = TimerRules::running({paused, later, now, soon}, kNow);
    QStringList ids;
    for (const DeskTimer& t : running)
        ids << t.id;
    EXPECT_EQ(ids, (QStringList{"s", "l", "p"})) << "an end equal to now is over";
    QStringList ended;
    for (const DeskTimer& t : TimerRules::ended({paused, later, now, soon}, kNow))
        ended << t.id;
    EXPECT_EQ(ended, (QStringList{"n", "s"}));
}

TEST(TimerRules, CountdownFreezesAPausedTimerAtOneSecondAtLeast)
{
    EXPECT_EQ(TimerRules::countdown(timer(600), kNow.addSecs(353)), QStringLiteral("4:07"));
    EXPECT_EQ(TimerRules::countdown(timer(7200), kNow.addSecs(3471)), QStringLiteral("1:02:09"));
    EXPECT_EQ(TimerRules::countdown(timer(60), kNow.addSecs(90)), QStringLiteral("0:00"));
    EXPECT_EQ(TimerRules::countdown(timer(600, {}, 0.2), kNow), QStringLiteral("0:01"));
    EXPECT_EQ(TimerRules::countdown(timer(600, {}, 125), kNow.addSecs(9999)),
              QStringLiteral("2:05"));
}

DeskTodo todo(const char* id, qint64 at, std::optional<qint64> doneAt = std::nullopt,
              bool done = false)
{
    return {QString::fromLatin1(id), QString::fromLatin1(id), done || doneAt.has_value(),
            kNow.addSecs(at), doneAt ? std::optional(kNow.addSecs(*doneAt)) : std::nullopt};
}

QStringList ids(const QList<DeskTodo>& todos)
{
    QStringList out;
    for (const DeskTodo& t : todos)
        out << t.id;
    return out;
}

TEST(TodoRules, SortedOpenOldestFirstThenDoneLatestFirst)
{
    const QList<DeskTodo> list = {
        todo("doneEarly", -50, -40), todo("openNew", -10),
        todo("sameA", -30),          todo("doneLate", -90, -5),
        todo("sameB", -30),          todo("doneNoDate", -20, std::nullopt, true),
        todo("openOld", -100),
    };
    EXPECT_EQ(ids(TodoRules::sorted(list)), (QStringList{"openOld", "sameA", "sameB", "openNew",
                                                         "doneLate", "doneNoDate", "doneEarly"}));
}

TEST(TodoRules, PruneDropsDoneOnesFromSevenDaysOn)
{
    const qint64 week = 604'800;
    const QList<DeskTodo> list = {
        todo("openAncient", -10 * week),
        todo("doneAWeekAgo", -week - 10, -week),
        todo("doneASecondLess", -week - 10, -week + 1),
        todo("eightDays", -9 * 86'400, -8 * 86'400),
        todo("sixDays", -9 * 86'400, -6 * 86'400),
        todo("noDoneAtByAt", -week, std::nullopt, true),
    };
    EXPECT_EQ(ids(TodoRules::prune(list, kNow)),
              (QStringList{"openAncient", "doneASecondLess", "sixDays"}));
}

TEST(NotesRing, VersionNameIsUtcWhateverTheZone)
{
    const QDateTime paris(QDate(2026, 10, 1), QTime(11, 0), QTimeZone("Europe/Paris"));
    EXPECT_EQ(NotesRing::versionName(paris), QStringLiteral("20261001-090000.txt"));
}

TEST(NotesRing, PruneKeepsTheNewestAndNeverNamesOtherFiles)
{
    QStringList names{QStringLiteral("notes.tmp"), QStringLiteral("readme")};
    for (int day = 25; day >= 1; --day) // listed newest first
        names << QStringLiteral("202610%1-090000.txt").arg(day, 2, 10, QLatin1Char('0'));
    const QStringList drop = NotesRing::prune(names, 20);
    EXPECT_EQ(drop,
              (QStringList{"20261001-090000.txt", "20261002-090000.txt", "20261003-090000.txt",
                           "20261004-090000.txt", "20261005-090000.txt"}));
    EXPECT_TRUE(NotesRing::prune(names.mid(0, 22), 20).isEmpty());
    EXPECT_EQ(NotesRing::prune(names, 0).size(), 25);
}

TEST(ShortcutRules, Parse)
{
    struct Case
    {
        const char* name;
        const char16_t* text;
        QStringList want;
    };
    const Case cases[] = {
        {"repeats_blanks_and_case", u"Zeta\n  alpha \n\nBeta\nZeta\n", {"alpha", "Beta", "Zeta"}},
        {"cr_lf", u"One\r\nTwo", {"One", "Two"}},
        {"every_break", u"a\u2028b\u2029c\u0085d\ve\ff\rg", {"a", "b", "c", "d", "e", "f", "g"}},
        {"tabs_trimmed_inner_spaces_kept", u"\tMorning  run \t", {"Morning  run"}},
        {"repeats_are_exact", u"mail\nMail\nmail", {"mail", "Mail"}},
        {"nothing", u" \n\t\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShortcutRules::parse(QString::fromUtf16(c.text)), c.want);
    }
}

TEST(ShortcutRules, ToggleHoldsFourInTheOrderChosen)
{
    const QStringList four{"a", "b", "c", "d"};
    EXPECT_EQ(ShortcutRules::toggle("b", four), (QStringList{"a", "c", "d"}));
    EXPECT_EQ(ShortcutRules::toggle("e", four), four) << "a fifth is refused";
    EXPECT_EQ(ShortcutRules::toggle("e", QStringList{"a", "e", "b", "e"}), (QStringList{"a", "b"}));
    const QStringList three{"a", "b", "c"};
    EXPECT_EQ(ShortcutRules::toggle("a", ShortcutRules::toggle("a", three)),
              (QStringList{"b", "c", "a"}));
}

TEST(WidgetJson, TimersAndTodosKeepTheirFieldsAndDates)
{
    const DeskTimer paused{"A", "Tea", kNow.addMSecs(-1234), kNow.addSecs(300), 42.5};
    const DeskTimer counting{"B", {}, kNow, kNow.addSecs(60), {}};
    const QByteArray json = WidgetJson::encode({paused, counting});
    EXPECT_EQ(WidgetJson::timers(json), (QList<DeskTimer>{paused, counting}));
    EXPECT_FALSE(json.contains(' ')) << "compact";
    EXPECT_EQ(json.count("pausedLeft"), 1) << "an absent value leaves its key out";

    // 2001-01-01 is zero; a date decodes from an integer too
    const QByteArray epoch = R"([{"id":"x","text":"t","done":true,"at":0,"doneAt":86400.5}])";
    const QList<DeskTodo> read = WidgetJson::todos(epoch).value();
    EXPECT_EQ(read[0].at, QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()));
    EXPECT_EQ(read[0].doneAt, QDateTime(QDate(2001, 1, 2), QTime(0, 0, 0, 500), QTimeZone::utc()));
    EXPECT_EQ(WidgetJson::todos(WidgetJson::encode(read)), read);

    for (const char* bad : {R"({"id":"x"})", R"([{"id":"x","text":"t","done":1,"at":0}])",
                            R"([{"id":"x","text":"t","done":true}])", "[1]", "not json"})
        EXPECT_FALSE(WidgetJson::todos(bad).has_value()) << bad;
    EXPECT_FALSE(WidgetJson::timers(R"([{"id":"x","label":"","start":0,"end":"1"}])"));
}

} // namespace
