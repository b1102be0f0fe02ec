// The Friday wrap-up's rules and its clock on a fake timer, a fake clock and
// a pill queue of the test's own.
#include "Desk/wrapped/WrappedClock.h"
#include "Desk/wrapped/WrappedRules.h"
#include "TestPrint.h"
#include "base/Defaults.h"
#include "fakes/FakeAlertHost.h"
#include "fakes/FakeStrictTimer.h"
#include "fakes/FakeTimeEvents.h"
#include "fakes/FakeWorkQueue.h"
#include "pills/TovoPills.h"
#include "platform/dbus/SessionEvents.h"

#include <QDBusConnection>

#include <gtest/gtest.h>

namespace {

const QTimeZone& paris()
{
    static const QTimeZone zone("Europe/Paris");
    return zone;
}

QDateTime local(QDate day, QTime time)
{
    return QDateTime(day, time, paris());
}

QDateTime utc(QDate day, QTime time)
{
    return QDateTime(day, time, QTimeZone::utc());
}

TEST(WrappedRules, NextTimeIsTheNextFridayAtSix)
{
    struct Case
    {
        const char* name;
        QDateTime after;
        QDateTime want;
    };
    const Case cases[] = {
        {"from_friday_six_the_week_after", local(QDate(2026, 10, 9), QTime(18, 0)),
         local(QDate(2026, 10, 16), QTime(18, 0))},
        {"from_friday_five_the_same_day", local(QDate(2026, 10, 9), QTime(17, 0)),
         local(QDate(2026, 10, 9), QTime(18, 0))},
        {"from_saturday", local(QDate(2026, 10, 10), QTime(9, 0)),
         local(QDate(2026, 10, 16), QTime(18, 0))},
        {"from_monday", local(QDate(2026, 10, 5), QTime(0, 0)),
         local(QDate(2026, 10, 9), QTime(18, 0))},
        // the clock changes on the Sunday between: six in the evening all the same
        {"across_spring_forward", local(QDate(2026, 3, 27), QTime(19, 0)),
         utc(QDate(2026, 4, 3), QTime(16, 0))},
        {"across_fall_back", local(QDate(2026, 10, 23), QTime(19, 0)),
         utc(QDate(2026, 10, 30), QTime(17, 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WrappedRules::nextTime(c.after, paris()), c.want);
    }
    // the zone decides which day it is: Friday 18:00 in Paris is Friday 16:00 UTC
    EXPECT_EQ(WrappedRules::nextTime(utc(QDate(2026, 10, 9), QTime(16, 30)), paris()),
              local(QDate(2026, 10, 16), QTime(18, 0)));
}

TEST(WrappedRules, DueOnFridayFromSixToMidnight)
{
    struct Case
    {
        QDateTime at;
        bool due;
    };
    const Case cases[] = {
        {local(QDate(2026, 10, 9), QTime(17, 59, 59)), false},
        {local(QDate(2026, 10, 9), QTime(18, 0)), true},
        {local(QDate(2026, 10, 9), QTime(23, 59, 59)), true},
        {local(QDate(2026, 10, 10), QTime(0, 0)), false},
        {local(QDate(2026, 10, 8), QTime(23, 0)), false},
        {utc(QDate(2026, 10, 9), QTime(16, 30)), true}, // 18:30 in Paris
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(WrappedRules::due(c.at, paris()), c.due);
    }
}

TEST(WrappedRules, DurationInMinutesOrHoursAndMinutes)
{
    const std::pair<double, const char*> cases[] = {
        {29, "0 min"},    {30, "1 min"},    {2700, "45 min"}, {3569, "59 min"}, {3570, "1 h 00"},
        {3720, "1 h 02"}, {5400, "1 h 30"}, {7200, "2 h 00"}, {-10, "0 min"},
    };
    for (const auto& [seconds, want] : cases) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(WrappedRules::duration(seconds), QString::fromUtf8(want));
    }
}

TEST(WrappedRules, TopArtistIsTheMostCountedThenTheFirstInOrder)
{
    EXPECT_EQ(WrappedRules::topArtist({}), std::nullopt);
    EXPECT_EQ(WrappedRules::topArtist({{QStringLiteral("Orsa"), 4}, {QStringLiteral("Lumen"), 4}}),
              QStringLiteral("Lumen"));
    EXPECT_EQ(WrappedRules::topArtist({{QStringLiteral("Abba"), 1}, {QStringLiteral("Zed"), 3}}),
              QStringLiteral("Zed"));
    // by character, not by UTF-16 unit: U+FF21 comes before U+1F600
    EXPECT_EQ(
        WrappedRules::topArtist({{QStringLiteral("\U0001F600"), 2}, {QStringLiteral("Ａ"), 2}}),
        QStringLiteral("Ａ"));
}

TEST(WrappedRules, OneSlidePerCounterAboveZero)
{
    using Slides = std::vector<WrappedRules::Slide>;
    const auto week = [](auto edit) {
        WeekStats s = WeekStats::fresh(utc(QDate(2026, 10, 5), QTime(0, 0)));
        edit(s);
        return WrappedRules::slides(s);
    };
    const WrappedRules::Slide quiet{QStringLiteral("Calm"), QStringLiteral("a quiet week"),
                                    QStringLiteral("leaf.fill")};
    EXPECT_EQ(week([](WeekStats&) {}), Slides{quiet});
    EXPECT_EQ(week([](WeekStats& s) { s.callSeconds = 300; }), Slides{quiet})
        << "call time without a counted call is no slide";

    const Slides all = week([](WeekStats& s) {
        s.calls = 1;
        s.callSeconds = 1500;
        s.songs = 3;
        s.shelfFiles = 1;
        s.cuts = 1;
        s.translations = 1;
        s.stashed = 2;
    });
    const Slides want{
        {QStringLiteral("25 min"), QStringLiteral("on calls · 1 call"),
         QStringLiteral("phone.fill")},
        {QStringLiteral("3"), QStringLiteral("songs"), QStringLiteral("music.note")},
        {QStringLiteral("1"), QStringLiteral("file through the notch"),
         QStringLiteral("tray.and.arrow.down.fill")},
        {QStringLiteral("1"), QStringLiteral("power cut"), QStringLiteral("bolt.slash.fill")},
        {QStringLiteral("1"), QStringLiteral("copy translated"),
         QStringLiteral("character.bubble")},
        {QStringLiteral("2"), QStringLiteral("windows kept in the notch"),
         QStringLiteral("macwindow.on.rectangle")},
    };
    EXPECT_EQ(all, want);

    const Slides plural = week([](WeekStats& s) {
        s.calls = 3;
        s.callSeconds = 3720;
        s.songs = 1;
        s.artists = {{QStringLiteral("Orsa"), 1}};
        s.shelfFiles = 4;
        s.cuts = 2;
        s.cutSeconds = 5400;
        s.translations = 2;
    });
    ASSERT_EQ(plural.size(), 5u);
    EXPECT_EQ(plural[0].big, QStringLiteral("1 h 02"));
    EXPECT_EQ(plural[0].line, QStringLiteral("on calls · 3 calls"));
    EXPECT_EQ(plural[1].line, QStringLiteral("song · most: Orsa"));
    EXPECT_EQ(plural[2].line, QStringLiteral("files through the notch"));
    EXPECT_EQ(plural[3].line, QStringLiteral("power cuts · 1 h 30 without power"));
    EXPECT_EQ(plural[4].line, QStringLiteral("copies translated"));
}

// The clock in Paris on fakes; the pills it offers are counted by the
// queue's offer hook.
struct ClockRig
{
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    FakeStrictTimer timer;
    FakeTimeEvents time;
    SessionEvents session{QDBusConnection(QStringLiteral("none")),
                          QDBusConnection(QStringLiteral("none"))};
    FakeWorkQueue queue;
    FakeAlertHost host;
    TovoPills pills;
    QDateTime now;
    OmbryMode mode = OmbryMode::full;
    std::vector<PillContent> offered;
    WrappedClock clock{{.timer = timer,
                        .pills = pills,
                        .settings = settings.get(),
                        .time = &time,
                        .session = &session,
                        .now = [this] { return now; },
                        .zone = [] { return paris(); },
                        .mode = [this] { return mode; }}};

    explicit ClockRig(const QDateTime& at)
        : now(at)
    {
        pills.setTime(queue, [this] { return now; });
        pills.host = &host;
        pills.onShow = [this](const PillContent& c) { offered.push_back(c); };
    }
    std::optional<double> shownWeek() const
    {
        return settings->number(QStringLiteral("wrapped.shownWeek"));
    }
    void wake() { emit session.woke(); }
};

const QDateTime kFriday6 = local(QDate(2026, 10, 9), QTime(18, 0));
const double kWeek = double(local(QDate(2026, 10, 5), QTime(0, 0)).toSecsSinceEpoch());

TEST(WrappedClock, OffersThePillOnceOnFridayEvening)
{
    struct Case
    {
        const char* name;
        QDateTime at;
        bool offers;
    };
    const Case cases[] = {
        {"friday_17_59_59", kFriday6.addSecs(-1), false},
        {"friday_18_00", kFriday6, true},
        {"friday_23_59", kFriday6.addSecs(6 * 3600 - 60), true},
        {"thursday_23_00", local(QDate(2026, 10, 8), QTime(23, 0)), false},
        {"saturday_09_00", local(QDate(2026, 10, 10), QTime(9, 0)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClockRig rig(c.at);
        // last week's key, and for the off days this week's: neither lets them offer
        rig.settings->set(QStringLiteral("wrapped.shownWeek"), kWeek - 7 * 86'400);
        rig.clock.start();
        ASSERT_EQ(rig.offered.size(), c.offers ? 1u : 0u);
        if (!c.offers)
            continue;
        EXPECT_EQ(rig.shownWeek(), kWeek);
        const NotePill want{.id = QStringLiteral("wrapped"),
                            .title = QStringLiteral("Your week, in 10 seconds"),
                            .line = QStringLiteral("Click to play it"),
                            .symbol = QStringLiteral("film.stack"),
                            .action = NotePill::Action::of(NotePill::Action::Kind::wrapped),
                            .rank = 1,
                            .keepText = true};
        EXPECT_EQ(rig.offered[0], PillContent(want));
        ASSERT_TRUE(rig.pills.current());
        EXPECT_EQ(rig.pills.current()->until, c.at.addSecs(20));
    }
}

TEST(WrappedClock, ASecondCheckTheSameWeekOffersNothing)
{
    ClockRig rig(kFriday6);
    rig.clock.start();
    ASSERT_EQ(rig.offered.size(), 1u);
    rig.now = kFriday6.addSecs(30 * 60);
    rig.wake();
    EXPECT_EQ(rig.offered.size(), 1u);
    // a relaunch the same evening reads the stored week
    rig.clock.stop();
    ClockRig again(rig.now);
    again.settings->set(QStringLiteral("wrapped.shownWeek"), *rig.shownWeek());
    again.clock.start();
    EXPECT_TRUE(again.offered.empty());
}

TEST(WrappedClock, WaitsWhenTheNotchCannotShowIt)
{
    ClockRig rig(kFriday6.addSecs(60));
    rig.host.canShow = false;
    rig.clock.start();
    EXPECT_FALSE(rig.pills.current());
    ASSERT_EQ(rig.pills.waiting().size(), 1);
    EXPECT_EQ(rig.pills.waiting()[0].seconds, 20);
    EXPECT_EQ(rig.shownWeek(), kWeek) << "stored before the offer, whether it shows or not";
}

TEST(WrappedClock, SwitchedOffItKeepsCheckingAndOffersNothing)
{
    ClockRig rig(kFriday6.addSecs(60));
    rig.settings->set(QStringLiteral("wrapped.on"), false);
    rig.clock.start();
    EXPECT_TRUE(rig.offered.empty());
    EXPECT_FALSE(rig.shownWeek());
    EXPECT_TRUE(rig.timer.due) << "the clock still runs";
    // any value but a Bool false counts as on
    rig.settings->set(QStringLiteral("wrapped.on"), QStringLiteral("false"));
    EXPECT_TRUE(rig.clock.on());
    rig.wake();
    EXPECT_EQ(rig.offered.size(), 1u);
}

TEST(WrappedClock, TheTimerWakesItAtSixAndASecondAndArmsTheNextWeek)
{
    ClockRig rig(local(QDate(2026, 10, 7), QTime(12, 0)));
    rig.clock.start();
    ASSERT_TRUE(rig.timer.due);
    EXPECT_EQ(*rig.timer.due, kFriday6.addSecs(1));
    EXPECT_TRUE(rig.offered.empty());

    rig.now = kFriday6.addSecs(1);
    rig.timer.fire();
    EXPECT_EQ(rig.offered.size(), 1u);
    ASSERT_TRUE(rig.timer.due);
    EXPECT_EQ(*rig.timer.due, kFriday6.addDays(7).addSecs(1));
}

TEST(WrappedClock, AClockOrZoneChangeOnlyRearmsAWakeChecks)
{
    ClockRig rig(local(QDate(2026, 10, 7), QTime(12, 0)));
    rig.clock.start();
    // the clock was set forward to Friday evening: armed again, nothing offered yet
    rig.now = kFriday6.addSecs(1800);
    rig.time.setClock();
    EXPECT_EQ(*rig.timer.due, kFriday6.addDays(7).addSecs(1));
    rig.time.newZone();
    EXPECT_TRUE(rig.offered.empty());
    rig.wake();
    EXPECT_EQ(rig.offered.size(), 1u);
    EXPECT_EQ(*rig.timer.due, kFriday6.addDays(7).addSecs(1));
}

TEST(WrappedClock, StopDropsTheTimerAndTheObservers)
{
    ClockRig rig(local(QDate(2026, 10, 7), QTime(12, 0)));
    rig.clock.start();
    rig.clock.start(); // a second start changes nothing
    ASSERT_TRUE(rig.timer.due);
    rig.clock.stop();
    EXPECT_FALSE(rig.clock.started());
    EXPECT_FALSE(rig.timer.due);
    rig.now = kFriday6.addSecs(60);
    rig.wake();
    rig.time.newZone();
    rig.timer.fire();
    EXPECT_TRUE(rig.offered.empty());
    EXPECT_FALSE(rig.timer.due);
}

TEST(WrappedClock, TheSimpleModeStartsNothing)
{
    ClockRig rig(kFriday6.addSecs(60));
    rig.mode = OmbryMode::simple;
    rig.clock.start();
    EXPECT_FALSE(rig.clock.started());
    EXPECT_FALSE(rig.timer.due);
    rig.wake();
    EXPECT_TRUE(rig.offered.empty());
    // back in the full mode, a start arms and checks
    rig.mode = OmbryMode::full;
    rig.clock.start();
    EXPECT_TRUE(rig.timer.due);
    EXPECT_EQ(rig.offered.size(), 1u);
}

} // namespace
