#include "shell/gestures/GestureHub.h"

#include "TestPrint.h"
#include "notch/NotchMotion.h"
#include "shell/gestures/GestureLook.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Key = NotchMotion::Key;
using namespace OwnerEvents;

// A hub over an engine on a test clock, its hooks writing into lists.
class Hub : public testing::Test
{
protected:
    void SetUp() override
    {
        motion.setHapticsEnabled(false);
        motion.clock = [this] { return now; };
        hub.clock = [this] { return media; };
        hub.hooks.next = [this] { calls << QStringLiteral("next"); };
        hub.hooks.previous = [this] { calls << QStringLiteral("previous"); };
        hub.hooks.position = [this] { return position; };
        hub.hooks.duration = [] { return std::optional<double>(200); };
        hub.hooks.seek = [this](double s) { calls << QStringLiteral("seek %1").arg(s); };
        hub.hooks.showVial = [this](bool on) { calls << (on ? "vial" : "drain"); };
        hub.hooks.volume = [this] { return volume; };
        hub.hooks.setVolume = [this](double v) {
            volume = v;
            return true;
        };
        hub.hooks.expanded = [this] { return expanded; };
        hub.hooks.haptic = [](Haptics::Pattern, MT::DetentAxis) {};
    }

    void swipe(double total, double velocity)
    {
        hub.handle(Began{GestureOwner::skip, total / 2, 0}, 0);
        hub.handle(Changed{GestureOwner::skip, total / 2, 0}, 0);
        hub.handle(Ended{GestureOwner::skip, velocity, 0}, 0);
    }

    void settle()
    {
        for (int i = 0; i < 600; ++i) {
            now += 1.0 / 120;
            motion.step(now);
        }
    }

    double now = 10;
    double media = 100;
    std::optional<double> position = 37;
    double volume = 0.5;
    bool expanded = true;
    QStringList calls;
    NotchMotion motion;
    GestureLook look;
    GestureHub hub{motion, look};
};

TEST_F(Hub, SkipBackLateInTheTrackRestartsWithoutTheFling)
{
    swipe(80, 0);
    EXPECT_EQ(calls, QStringList{QStringLiteral("previous")});
    EXPECT_EQ(motion.swipeX().target, 0);
    EXPECT_TRUE(look.ghostLocked());
    EXPECT_EQ(look.ghostDir(), 1);
}

TEST_F(Hub, SkipBackEarlyInTheTrackFlingsLikeASkip)
{
    position = 2;
    swipe(80, 0);
    EXPECT_EQ(calls, QStringList{QStringLiteral("previous")});
    EXPECT_EQ(motion.swipeX().target, 330);
    EXPECT_FALSE(look.ghostRestart());
}

TEST_F(Hub, CancelledSwipeCommitsNothingAndGoesHome)
{
    hub.handle(Began{GestureOwner::skip, -90, 0}, 0);
    hub.handle(Cancelled{GestureOwner::skip}, 0);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(motion.swipeX().target, 0);
    EXPECT_FALSE(motion.swipeX().held);
}

TEST_F(Hub, WheelSkipsCloserThanPointFourSecondsSkipOnce)
{
    hub.wheelSkip(-3, 5.0);
    hub.wheelSkip(-3, 5.3);
    hub.wheelSkip(0.5, 5.9); // under a point sideways
    hub.wheelSkip(3, 5.9);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("next"), QStringLiteral("previous")}));
}

TEST_F(Hub, SystemVolumeShowsTheVialOnlyForOutsideChanges)
{
    hub.handle(Began{GestureOwner::volume, 0, -40}, 0); // our own change at media 100
    hub.handle(Ended{GestureOwner::volume, 0, 0}, 0);
    calls.clear();

    hub.volumeChanged(0.2, 100.3, false);
    EXPECT_TRUE(calls.isEmpty()) << "within 0.4 s of our own change";
    EXPECT_EQ(look.sysLevel(), 0.2) << "the level is taken anyway";

    hub.volumeChanged(0.2005, 101, false);
    EXPECT_TRUE(calls.isEmpty()) << "too small to show";
    hub.volumeChanged(0.2005, 101, true);
    EXPECT_EQ(calls, QStringList{QStringLiteral("vial")});
    hub.volumeChanged(0.6, 102, false);
    EXPECT_EQ(motion.lvl().target, 0.6);
}

TEST_F(Hub, PourStretchesAtMostFourPointsPastTheTop)
{
    volume = 0.9;
    hub.hooks.liquidHeight = [] { return 62.0; };
    hub.handle(Began{GestureOwner::volume, 0, -200}, 0);
    EXPECT_EQ(volume, 1);
    EXPECT_GT(motion.lvl().x, 1);
    EXPECT_LE((motion.lvl().x - 1) * 62, 4);
    hub.handle(Ended{GestureOwner::volume, 0, 0}, 0);
    EXPECT_EQ(motion.lvl().target, 1);
}

TEST_F(Hub, CaughtPageAndRecordSettleBack)
{
    motion.retarget(Key::page, 1, MT::pager);
    motion.jump(Key::spin, 40);
    motion.catchAxes({Key::page, Key::spin});
    hub.settleCaught();
    settle();
    EXPECT_EQ(motion.page().x, 0) << "the home tab's page";
    EXPECT_EQ(motion.spin().x, 0) << "upright";
}

TEST_F(Hub, SlowReleaseOfATurnSeeksAtOnce)
{
    hub.turnBegin(-8, 0.0);
    hub.turnChange(-20, 0.1);
    hub.turnEnd(0.3); // 200 ms after the last move
    EXPECT_FALSE(hub.coasting());
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_TRUE(calls.last().startsWith(QStringLiteral("seek")));
    EXPECT_TRUE(look.ringOn()) << "the ring fades 0.8 s later";
}

TEST(GestureLook, StartsEmptyAndNotifiesOnlyRealChanges)
{
    GestureLook look;
    EXPECT_EQ(look.sysLevel(), 0.5);
    EXPECT_EQ(look.volRoute().name, QStringLiteral("Output"));
    EXPECT_FALSE(look.volRoute().headphones);
    EXPECT_FALSE(look.ghostLocked());
    EXPECT_FALSE(look.ringOn());
    EXPECT_FALSE(look.turn());

    QSignalSpy level(&look, &GestureLook::sysLevelChanged);
    QSignalSpy any(&look, &GestureLook::changed);
    look.setSysLevel(0.5);
    EXPECT_EQ(level.count(), 0);
    look.setSysLevel(0.7);
    look.setTurn(TurnBase{1, 2, 3});
    look.setTurn(TurnBase{1, 2, 3});
    EXPECT_EQ(level.count(), 1);
    EXPECT_EQ(any.count(), 2);
}

} // namespace
