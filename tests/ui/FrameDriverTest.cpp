#include "ui/FrameDriver.h"

#include <QElapsedTimer>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

// An animation steps on its own while no frame of the motion comes, and the
// moment one comes, with no turn of the event loop.
TEST(FrameDriver, AnimationsStepOnTheirOwnAndOnEachFrame)
{
    FrameDriver::install();
    QVariantAnimation anim;
    anim.setDuration(60'000);
    anim.setStartValue(0.0);
    anim.setEndValue(1.0);
    anim.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return anim.currentTime() > 0; }, 10000))
        << "without frames the driver's own timer steps it";

    const int before = anim.currentTime();
    // the clock must move for a step to show
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 3) {
    }
    FrameDriver::frame(8);
    EXPECT_GT(anim.currentTime(), before) << "a frame steps it at once";
    anim.stop();
}
