#include "TestPrint.h"
#include "base/Defaults.h"
#include "base/Format.h"
#include "fakes/ControllerRig.h"
#include "fakes/FakePointerWatch.h"
#include "fakes/FakeWindowList.h"
#include "fakes/FakeWorkQueue.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "shell/Displays.h"
#include "shell/NotchController.h"
#include "shell/RailDriver.h"
#include "shell/gestures/GestureHub.h"

#include <QMouseEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A controller on a fake desktop, with the hub's volume in the test's hands.
struct GestureRoutingRig : ControllerRig
{
    double volume = 0.5;
    int volumeSets = 0;

    GestureRoutingRig()
    {
        c->hub().hooks.volume = [this] { return volume; };
        c->hub().hooks.setVolume = [this](double v) {
            volume = v;
            ++volumeSets;
            return true;
        };
    }

    // The middle of the closed notch, in screen points.
    QPointF notchCentre() const { return c->geometry()->notch.center(); }

    void press(const QPointF& global, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        pointer->at = global;
        pointer->buttons = 1;
        const QPointF local = global - c->panelRect()->topLeft();
        QMouseEvent e(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      mods);
        c->routeMouse(e, local);
    }
    void release()
    {
        pointer->buttons = 0;
        const QPointF global = pointer->at;
        const QPointF local = global - c->panelRect()->topLeft();
        QMouseEvent e(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
        c->routeMouse(e, local);
    }
    void drag(const QPointF& global)
    {
        pointer->at = global;
        const QPointF local = global - c->panelRect()->topLeft();
        QMouseEvent e(QEvent::MouseMove, local, global, Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
        c->routeMouse(e, local);
    }
    // After `seconds` of slow-motion-scaled time from the press.
    void at(double pressAt, double seconds) { queue.advanceTo(pressAt + seconds * MT::slowmo()); }
};

class GestureRoutingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        DisplayPrefs::setFullscreen(DisplayPrefs::FullscreenOpen::hidden);
        Defaults::standard().set(QStringLiteral("peekOnTrackChange"), QVariant());
    }
};

// ---- wheel steps ----

TEST_F(GestureRoutingTest, WheelStepsChangeTheVolumeOnlyOnTheRightWingOrWithOption)
{
    struct Case
    {
        const char* name;
        double x;
        double dx, dy;
        bool option;
        Disposition expect;
    };
    // the right wing starts 6 pt inside the closed notch's right end (x = 409 here)
    const Case cases[] = {
        {"right wing, up", 410, 0, -1, false, Disposition::consume},
        {"right wing, down", 410, 0, 1, false, Disposition::consume},
        {"left of the wing", 400, 0, -1, false, Disposition::pass},
        {"left of the wing with option", 300, 0, -1, true, Disposition::consume},
        {"a half step sideways and nothing up", 410, 0.5, 0, false, Disposition::pass},
        {"sideways without a track", 410, 1, 0, false, Disposition::pass},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GestureRoutingRig rig;
        const double before = rig.volume;
        EXPECT_EQ(rig.c->routeWheel(
                      {.dx = k.dx, .dy = k.dy, .option = k.option, .t = 1, .at = QPointF(k.x, 10)}),
                  k.expect);
        if (k.expect == Disposition::consume) {
            EXPECT_NEAR(rig.volume - before, k.dy < 0 ? 1.0 / 16 : -1.0 / 16, 1e-9)
                << "one step of the sixteen";
        } else {
            EXPECT_EQ(rig.volumeSets, 0);
        }
    }
}

TEST_F(GestureRoutingTest, AWheelStepQuietsTheHoverAndFeedsItAgainAfterTheWindow)
{
    GestureRoutingRig rig;
    rig.c->intent() = HoverIntent({.charge = 0.7});
    ASSERT_EQ(rig.c->routeWheel({.dy = -1, .t = 1, .at = QPointF(410, 10)}), Disposition::consume);
    EXPECT_EQ(rig.c->intent().charge(), 0) << "a step over the closed notch is no dwell";
    EXPECT_TRUE(rig.c->intent().latched());
    const double fedBefore = rig.c->intent().chargeT();
    rig.queue.advance(0.25);
    EXPECT_EQ(rig.c->intent().chargeT(), fedBefore) << "still inside the gesture window";
    rig.queue.advance(0.02);
    EXPECT_NE(rig.c->intent().chargeT(), fedBefore) << "the resume fed the intent without a move";
}

// ---- sound keys ----

TEST_F(GestureRoutingTest, SoundKeysSnapToTheNextStepAndChainFromTheirTarget)
{
    struct Case
    {
        double v;
        bool up, fine;
        double expect;
    };
    const Case cases[] = {
        {0.5, true, false, 0.5625}, // on a step: a whole step
        {0.5, false, false, 0.4375},
        {0.53, true, false, 0.5625}, // between steps: the next one that way
        {0.53, false, false, 0.5},
        {0.5 + 1e-7, true, false, 0.5625}, // within a millionth counts as on the step
        {0.5, true, true, 0.5 + 1.0 / 64},
        {1.0, true, false, 1.0}, // held at the ends
        {0.0, false, false, 0.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(
            qPrintable(Format::str("%.7f %s%s", k.v, k.up ? "up" : "down", k.fine ? " fine" : "")));
        EXPECT_NEAR(NotchController::keyLevel(k.v, {.up = k.up, .fine = k.fine}), k.expect, 1e-12);
    }

    // the controller's own sound wiring: without a sound server every change is refused
    ControllerRig rig;
    using Key = NotchController::VolumeKey;
    rig.c->volumeKey(Key::up, false);
    EXPECT_FALSE(rig.c->keyTarget()) << "a refused key aims at no level";
    rig.c->volumeKey(Key::up, false);
    EXPECT_FALSE(rig.c->keyTarget());
    EXPECT_GT(rig.c->motion().vol().target, 0) << "the vial still shows";
    EXPECT_EQ(rig.c->motion().lvl().target, 0.5) << "at the level that holds, not the key's";
    rig.c->volumeKey(Key::mute, false);
    EXPECT_FALSE(rig.c->keyTarget());
}

TEST_F(GestureRoutingTest, ARefusedWheelStepShowsTheLevelThatHolds)
{
    ControllerRig rig; // the controller's own sound wiring refuses every change
    ASSERT_EQ(rig.c->routeWheel({.dy = -1, .t = 1, .at = QPointF(410, 10)}), Disposition::consume);
    EXPECT_GT(rig.c->motion().vol().target, 0) << "the vial shows";
    EXPECT_EQ(rig.c->motion().lvl().target, 0.5) << "no new level";
}

// ---- trackpad scrolls ----

TEST_F(GestureRoutingTest, AScrollWhoseEndNeverComesIsClosedByTheFailsafe)
{
    GestureRoutingRig rig;
    ScrollSample down;
    down.phase = GesturePhase::mayBegin;
    down.precise = true;
    down.t = 1;
    down.location = QPointF(320, 10);
    rig.c->routeSample(down);
    ASSERT_TRUE(rig.c->arbiter().touching);
    EXPECT_EQ(rig.c->motion().touch().target, 0.18) << "the fingers press the notch";
    EXPECT_TRUE(rig.c->gestureBusy());

    // another event re-arms the failsafe
    rig.queue.advance(1.0);
    ScrollSample still = down;
    still.phase = GesturePhase::stationary;
    rig.c->routeSample(still);
    rig.queue.advance(1.0);
    EXPECT_TRUE(rig.c->arbiter().touching) << "1.5 s counts from the last event";

    rig.queue.advance(0.6);
    EXPECT_FALSE(rig.c->arbiter().touching);
    EXPECT_EQ(rig.c->motion().touch().target, 0);
    EXPECT_FALSE(rig.c->gestureBusy());
}

TEST_F(GestureRoutingTest, AVerticalScrollOnTheClosedNotchDrivesTheRail)
{
    GestureRoutingRig rig;
    ScrollSample s;
    s.precise = true;
    s.location = QPointF(320, 10);
    s.t = 1;
    s.phase = GesturePhase::began;
    rig.c->routeSample(s);
    s.phase = GesturePhase::changed;
    for (int i = 0; i < 12; ++i) {
        s.t += 0.012;
        s.dy = 12;
        rig.c->routeSample(s);
    }
    ASSERT_EQ(rig.c->arbiter().owner, GestureOwner::rail);
    EXPECT_TRUE(rig.c->rail().active);
    s.t += 0.012;
    s.dy = 0;
    s.phase = GesturePhase::ended;
    rig.c->routeSample(s);
    EXPECT_FALSE(rig.c->rail().active);
    EXPECT_TRUE(rig.c->state().expanded()) << "a pull past the middle lands open";
}

TEST_F(GestureRoutingTest, AMagnifyStepsOneDetentAndACancelledOneReturns)
{
    struct Case
    {
        const char* name;
        GesturePhase last;
        bool tall;
    };
    const Case cases[] = {
        {"ended at +0.2", GesturePhase::ended, true},
        {"cancelled", GesturePhase::cancelled, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GestureRoutingRig rig;
        rig.c->open();
        // the open shape has landed
        for (NotchMotion::Key key : {NotchMotion::Key::ph, NotchMotion::Key::pw})
            rig.c->motion().jump(key, 1);
        const QPointF at(320, 80);
        rig.c->routePinchValue(PinchKind::magnify, GesturePhase::began, 0, 1, at);
        rig.c->routePinchValue(PinchKind::magnify, GesturePhase::changed, 0.1, 1.02, at);
        ASSERT_TRUE(rig.c->rail().active) << "past the pinch's threshold the rail owns it";
        EXPECT_TRUE(rig.c->gestureBusy());
        rig.c->routePinchValue(PinchKind::magnify, GesturePhase::changed, 0.1, 1.04, at);
        rig.c->routePinchValue(PinchKind::magnify, k.last, 0, 1.06, at);
        EXPECT_FALSE(rig.c->rail().active);
        EXPECT_EQ(rig.c->motion().tall().target, k.tall ? 1 : 0);
        EXPECT_TRUE(rig.c->state().expanded()) << "regular and tall are both open";
    }
}

// ---- hold ----

TEST_F(GestureRoutingTest, AHoldRingsPeeksAndPinsOnItsTimes)
{
    GestureRoutingRig rig;
    const double t0 = rig.queue.now;
    rig.press(rig.notchCentre());
    rig.at(t0, 0.05);
    EXPECT_FALSE(rig.c->state().holdRingStart());
    rig.at(t0, 0.061);
    EXPECT_TRUE(rig.c->state().holdRingStart()) << "the ring starts at 0.06 s";
    EXPECT_EQ(rig.c->motion().swell().target, 0.25);
    rig.at(t0, 0.281);
    EXPECT_TRUE(rig.c->holdPeeking());
    EXPECT_EQ(rig.c->motion().pk().target, 0.75);
    EXPECT_FALSE(rig.c->forcePinned());
    rig.at(t0, 0.651);
    EXPECT_TRUE(rig.c->forcePinned()) << "pinned open by the hold";
    EXPECT_TRUE(rig.c->state().expanded());
    EXPECT_FALSE(rig.c->holdPeeking());
}

TEST_F(GestureRoutingTest, LettingGoOrMovingAwayEndsTheHold)
{
    {
        SCOPED_TRACE("let go at 0.5 s");
        GestureRoutingRig rig;
        const double t0 = rig.queue.now;
        rig.press(rig.notchCentre());
        rig.at(t0, 0.5);
        ASSERT_TRUE(rig.c->holdPeeking());
        rig.release();
        EXPECT_FALSE(rig.c->holdPeeking());
        EXPECT_FALSE(rig.c->state().holdRingStart());
        EXPECT_EQ(rig.c->motion().pk().target, 0);
        rig.at(t0, 1.0);
        EXPECT_FALSE(rig.c->forcePinned());
    }
    {
        SCOPED_TRACE("a drag of 5 pt");
        GestureRoutingRig rig;
        const double t0 = rig.queue.now;
        rig.press(rig.notchCentre());
        rig.at(t0, 0.1);
        rig.drag(rig.notchCentre() + QPointF(2, 2));
        EXPECT_TRUE(rig.c->state().holdRingStart()) << "4 pt of wobble is still a hold";
        rig.drag(rig.notchCentre() + QPointF(5, 0));
        EXPECT_FALSE(rig.c->state().holdRingStart());
        rig.at(t0, 1.0);
        EXPECT_FALSE(rig.c->holdPeeking());
        EXPECT_FALSE(rig.c->forcePinned());
    }
    {
        SCOPED_TRACE("a control-click");
        GestureRoutingRig rig;
        const double t0 = rig.queue.now;
        rig.press(rig.notchCentre(), Qt::ControlModifier);
        rig.at(t0, 1.0);
        EXPECT_FALSE(rig.c->holdPeeking());
        EXPECT_FALSE(rig.c->forcePinned());
    }
}

TEST_F(GestureRoutingTest, ThePressureOfAPressTakesOverFromTheHold)
{
    GestureRoutingRig rig;
    const double t0 = rig.queue.now;
    rig.press(rig.notchCentre());
    rig.at(t0, 0.1);
    ASSERT_TRUE(rig.c->state().holdRingStart());
    EXPECT_EQ(rig.c->routeForce({.pressure = 0.02, .stage = 1, .t = 1}), Disposition::pass)
        << "a light touch is no force press";
    EXPECT_FALSE(rig.c->state().holdRingStart()) << "but it stops the ring at once";
    EXPECT_EQ(rig.c->routeForce({.pressure = 0.5, .stage = 2, .t = 1.1}), Disposition::consume);
    EXPECT_TRUE(rig.c->forcePinned()) << "the deep click pins";
    EXPECT_EQ(rig.c->routeForce({.pressure = 0.6, .stage = 2, .t = 1.2}), Disposition::pass)
        << "once per press";
    rig.at(t0, 1.0);
    EXPECT_FALSE(rig.c->holdPeeking()) << "the hold stages stay quiet";
}

// ---- pointer events ----

TEST_F(GestureRoutingTest, AClickOutsideTheShapeUnpinsAndADuplicateIsHandledOnce)
{
    GestureRoutingRig rig;
    rig.c->pinOpen(QStringLiteral("test"));
    ASSERT_TRUE(rig.c->forcePinned());
    PointerEvent e{PointerEvent::Kind::leftDown, QPointF(50, 700), 3};
    rig.c->handle(e, false);
    EXPECT_FALSE(rig.c->forcePinned()) << "a click outside";

    rig.c->pinOpen(QStringLiteral("test"));
    rig.c->handle(e, true);
    EXPECT_TRUE(rig.c->forcePinned()) << "the same event from the panel's view is a duplicate";
    e.time = 3.01;
    rig.c->handle(e, true);
    EXPECT_FALSE(rig.c->forcePinned());
}

} // namespace
