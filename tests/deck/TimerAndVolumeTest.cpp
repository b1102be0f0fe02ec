#include "Desk/DeskTimers.h"
#include "Desk/TimerRules.h"
#include "TestPrint.h"
#include "deck/OpenVolumeEars.h"
#include "media/VolumeRoute.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <limits>

namespace {

const QDateTime kTimerAndVolumeNow = QDateTime::fromSecsSinceEpoch(1'791'450'000, QTimeZone::utc());

TEST(TimerRules, Length)
{
    const std::pair<double, const char*> cases[] = {
        {300, "5 min"}, {3600, "1 h"},    {3900, "1 h 05"}, {59.4, "59 s"},   {59.6, "60 s"},
        {3570, "1 h"},  {4260, "1 h 11"}, {7200, "2 h"},    {0, "0 s"},       {45, "45 s"},
        {60, "1 min"},  {89, "1 min"},    {90, "2 min"},    {1500, "25 min"},
    };
    for (const auto& [seconds, want] : cases)
        EXPECT_EQ(TimerRules::length(seconds), QString::fromUtf8(want)) << seconds;
}

class DeskTimersTest : public testing::Test
{
protected:
    DeskTimersTest()
        : timers({.now = [this] { return now; },
                  .refresh = [this] { ++refreshes; },
                  .makeId = [] { return QStringLiteral("a"); }})
    {}
    const DeskTimer& only() const { return timers.timers().front(); }

    QDateTime now = kTimerAndVolumeNow;
    int refreshes = 0;
    DeskTimers timers;
};

TEST_F(DeskTimersTest, ExtendingAPausedTimerGrowsItsEndAndItsTimeLeft)
{
    timers.add(10, QString());
    now = now.addSecs(240);
    timers.togglePause("a");
    ASSERT_EQ(only().pausedLeft, 360.0);
    const QDateTime endBefore = only().end;
    now = now.addSecs(3600); // paused for an hour: nothing moves by itself
    timers.extend("a", 5);
    EXPECT_EQ(only().end, endBefore.addSecs(300));
    EXPECT_EQ(only().pausedLeft, 660.0);
    EXPECT_EQ(TimerRules::left(only(), now.addSecs(999)), 660.0);
    timers.togglePause("a");
    EXPECT_EQ(only().end, now.addSecs(660));
    EXPECT_FALSE(only().pausedLeft.has_value());
    EXPECT_EQ(refreshes, 4); // every command tells the stage
}

TEST_F(DeskTimersTest, StageSourceListsRunningTimersOnly)
{
    timers.add(5, QStringLiteral("Tea"));
    ASSERT_EQ(timers.items().size(), 1);
    EXPECT_EQ(timers.items().front().id, QStringLiteral("timer:a"));
    EXPECT_EQ(timers.items().front().deadline, kTimerAndVolumeNow.addSecs(300));
    timers.togglePause("a");
    EXPECT_TRUE(timers.items().isEmpty());
    timers.togglePause("a");
    now = now.addSecs(301); // rung
    EXPECT_TRUE(timers.items().isEmpty());
    timers.cancel("a");
    EXPECT_TRUE(timers.timers().isEmpty());
}

TEST(VolumeRoute, Percent)
{
    const std::pair<double, const char*> cases[] = {
        {0.456, "46"}, {-0.2, "0"},  {std::numeric_limits<double>::quiet_NaN(), "0"},
        {1.2, "100"},  {0.005, "1"}, {0.0049, "0"},
        {1, "100"},
    };
    for (const auto& [level, want] : cases)
        EXPECT_EQ(VolumeRoute::percent(level), QString::fromUtf8(want)) << level;
}

TEST(OpenVolumeEars, Look)
{
    const VolumeRoute speakers;
    const VolumeRoute phones{.name = QStringLiteral("Buds"), .headphones = true};
    struct Case
    {
        const char* name;
        double sys, level;
        VolumeRoute route;
        double earW;
        OpenVolumeEars::Look want;
    };
    // clang-format off
    const Case cases[] = {
        // muted is sys <= 0.0005: a level just under 0.001 is not muted yet
        {"silent", 0, 0, speakers, 122, {"speaker.slash.fill", "0", 80, 0}},
        {"threshold", 0.0005, 0, speakers, 122, {"speaker.slash.fill", "0", 80, 0}},
        {"just_above", 0.0009, 0.0009, speakers, 122, {"speaker.wave.2.fill", "0", 80, 0}},
        {"tiny_fill_is_8pt", 0.002, 0.002, speakers, 122, {"speaker.wave.2.fill", "0", 80, 8}},
        {"half", 0.5, 0.5, speakers, 122, {"speaker.wave.2.fill", "50", 80, 40}},
        {"bar_keeps_24pt", 0.5, 0.5, speakers, 50, {"speaker.wave.2.fill", "50", 24, 12}},
        {"headphones_at_zero", 0, 0, phones, 122, {"headphones", "0", 80, 0}},
        {"bar_follows_the_spring", 1, 0.25, speakers, 122, {"speaker.wave.2.fill", "100", 80, 20}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OpenVolumeEars::Look got = OpenVolumeEars::look(c.sys, c.level, c.route, c.earW);
        EXPECT_EQ(got.symbol, c.want.symbol);
        EXPECT_EQ(got.number, c.want.number);
        EXPECT_DOUBLE_EQ(got.barW, c.want.barW);
        EXPECT_DOUBLE_EQ(got.fillW, c.want.fillW);
    }
}

} // namespace
