#include "ui/FrameDriver.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace {

// A minute-long animation, running once its driver has taken it.
struct Running
{
    QVariantAnimation anim;

    Running()
    {
        FrameDriver::installOnce();
        anim.setDuration(60'000);
        anim.setStartValue(0.0);
        anim.setEndValue(1.0);
        anim.start();
        started = QTest::qWaitFor([this] { return anim.currentTime() > 0; }, 10000);
    }
    bool started = false;
};

} // namespace

// An animation steps on its own while no frame of the motion comes, and the
// moment one comes, with no turn of the event loop.
TEST(FrameDriver, AnimationsStepOnTheirOwnAndOnEachFrame)
{
    Running r;
    ASSERT_TRUE(r.started) << "without frames the driver's own timer steps it";
    const int before = r.anim.currentTime();
    // the clock must move for a step to show
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 3) {
    }
    FrameDriver::frame(8);
    EXPECT_GT(r.anim.currentTime(), before) << "a frame steps it at once";
}

// While frames come the driver's timer keeps quiet, and once nothing
// animates it wakes no more.
TEST(FrameDriver, ItsTimerWaitsForFramesAndStopsWithTheLastAnimation)
{
    Running r;
    ASSERT_TRUE(r.started);
    FrameDriver::frame(60'000); // a frame a minute: its timer waits for the next
    const int at = r.anim.currentTime();
    int ticks = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&ticks] { ++ticks; });
    probe.start(16);
    ASSERT_TRUE(QTest::qWaitFor([&ticks] { return ticks >= 3; }, 10000));
    EXPECT_EQ(r.anim.currentTime(), at) << "no step of its own between frames";

    r.anim.stop();
    EXPECT_TRUE(QTest::qWaitFor([] { return !FrameDriver::stepping(); }, 10000));
    FrameDriver::frame(8);
    EXPECT_FALSE(FrameDriver::stepping()) << "a frame with nothing to animate sets no timer";
}
