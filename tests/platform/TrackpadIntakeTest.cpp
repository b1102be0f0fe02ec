#include "platform/TrackpadIntake.h"

#include "TestPrint.h"
#include "shell/gestures/GestureArbiter.h"
#include "shell/gestures/TrackpadSample.h"

#include <QPointingDevice>
#include <QSignalSpy>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

static void PrintTo(const QPointF& p, std::ostream* os)
{
    *os << "(" << p.x() << ", " << p.y() << ")";
}

namespace {

using namespace Trackpad;

// A two-finger flick on an X11 libinput touchpad as the server delivered it:
// no phases, no pixel deltas, 15 angle units per point of travel (8 per pt).
struct Recorded
{
    int ms;
    int angleY;
};
const Recorded kFlick[] = {
    {1000, -40}, {1011, -64}, {1022, -88}, {1032, -96}, {1043, -80}, {1054, -56},
};

Wheel touchpad(int ms, QPoint angle)
{
    return {.t = ms / 1000.0, .angleDelta = angle, .touchpad = true, .position = {320, 16}};
}

std::vector<Scroll> feedAll(ScrollPhaser& phaser, const Recorded* begin, const Recorded* end)
{
    std::vector<Scroll> out;
    for (const Recorded* r = begin; r != end; ++r)
        for (const Scroll& s : phaser.feed(touchpad(r->ms, {0, r->angleY})))
            out.push_back(s);
    return out;
}

std::vector<unsigned> phases(const std::vector<Scroll>& scrolls)
{
    std::vector<unsigned> out;
    for (const Scroll& s : scrolls)
        out.push_back(s.phase);
    return out;
}

TEST(ScrollPhaser, DerivesTheGesturePhasesOfARecordedStream)
{
    ScrollPhaser phaser;
    std::vector<Scroll> out = feedAll(phaser, std::begin(kFlick), std::end(kFlick));
    const std::optional<Scroll> end = phaser.lapse();
    ASSERT_TRUE(end);
    out.push_back(*end);

    using namespace PhaseBit;
    EXPECT_EQ(phases(out), (std::vector<unsigned>{mayBegin, began, changed, changed, changed,
                                                  changed, changed, ended}));
    EXPECT_EQ(out[0].delta, QPointF()) << "fingers down carry no movement";
    EXPECT_EQ(out[1].delta, QPointF(0, -5));
    EXPECT_EQ(out[4].delta, QPointF(0, -12));
    EXPECT_TRUE(out[1].precise);
    // Stamped when the next event would have come, not when the timer noticed.
    EXPECT_DOUBLE_EQ(out.back().t, 1.054 + 0.011);
    EXPECT_EQ(out.back().delta, QPointF());
    EXPECT_FALSE(phaser.lapse()) << "one end per gesture";
}

TEST(ScrollPhaser, AFlickThroughTheArbiterKeepsItsReleaseVelocity)
{
    ScrollPhaser phaser;
    std::vector<Scroll> out = feedAll(phaser, std::begin(kFlick), std::end(kFlick));
    out.push_back(*phaser.lapse());

    GestureArbiter arbiter;
    GestureContext closed;
    ArbiterOutput last;
    for (const Scroll& s : out)
        last = arbiter.scroll(toSample(s), closed);
    EXPECT_EQ(arbiter.owner, GestureOwner::rail);
    ASSERT_TRUE(last.event);
    const auto* ended = std::get_if<OwnerEvents::Ended>(&*last.event);
    ASSERT_TRUE(ended);
    EXPECT_GT(ended->vy, 500) << "fingers moved down at about 900 pt/s";
}

TEST(ScrollPhaser, AQuietSpellEndsTheGestureBeforeTheNextBegins)
{
    ScrollPhaser phaser;
    feedAll(phaser, std::begin(kFlick), std::end(kFlick));
    // The lapse timer was late; the next gesture's first event closes the old one.
    const std::vector<Scroll> next = phaser.feed(touchpad(1300, {24, 0}));
    using namespace PhaseBit;
    ASSERT_EQ(phases(next), (std::vector<unsigned>{ended, mayBegin, began}));
    EXPECT_DOUBLE_EQ(next[0].t, 1.065);
    EXPECT_EQ(next[2].delta, QPointF(3, 0));
    EXPECT_TRUE(phaser.open());
    // Events closer than the gap continue it.
    EXPECT_EQ(phases(phaser.feed(touchpad(1399, {8, 0}))), std::vector<unsigned>{changed});
}

TEST(ScrollPhaser, ReportedPhasesAndMomentumAreKept)
{
    ScrollPhaser phaser;
    Wheel w = touchpad(0, {});
    w.pixelDelta = QPointF(0, 2);
    w.inverted = true;
    using namespace PhaseBit;
    w.phase = Qt::ScrollBegin;
    EXPECT_EQ(phases(phaser.feed(w)), (std::vector<unsigned>{mayBegin, began}));
    w.phase = Qt::ScrollUpdate;
    const std::vector<Scroll> update = phaser.feed(w);
    EXPECT_EQ(phases(update), std::vector<unsigned>{changed});
    EXPECT_EQ(update[0].delta, QPointF(0, 2)) << "pixel deltas win over angles";
    EXPECT_TRUE(update[0].inverted);
    w.phase = Qt::ScrollEnd;
    EXPECT_EQ(phases(phaser.feed(w)), std::vector<unsigned>{ended});
    w.phase = Qt::ScrollMomentum;
    const std::vector<Scroll> fling = phaser.feed(w);
    ASSERT_EQ(fling.size(), 1u);
    EXPECT_EQ(fling[0].phase, 0u);
    EXPECT_EQ(fling[0].momentumPhase, unsigned(changed));
    EXPECT_FALSE(phaser.open());
}

TEST(ScrollPhaser, MouseWheelStepsStayImprecise)
{
    ScrollPhaser phaser;
    const std::vector<Scroll> out =
        phaser.feed({.t = 1, .angleDelta = {0, 240}, .touchpad = false});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FALSE(out[0].precise);
    EXPECT_EQ(out[0].phase, 0u);
    EXPECT_EQ(out[0].delta, QPointF(0, 2));
    EXPECT_FALSE(phaser.open());
    EXPECT_FALSE(phaser.lapse());
}

TEST(TrackpadRead, TakesTimeDeviceAndOptionFromTheEvent)
{
    QPointingDevice pad(QStringLiteral("pad"), 42, QInputDevice::DeviceType::TouchPad,
                        QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 2,
                        0);
    QWheelEvent event(QPointF(10, 20), QPointF(110, 20), QPoint(), QPoint(0, -24), Qt::NoButton,
                      Qt::AltModifier, Qt::NoScrollPhase, true, Qt::MouseEventNotSynthesized, &pad);
    event.setTimestamp(1234);
    const Wheel w = read(event);
    EXPECT_DOUBLE_EQ(w.t, 1.234);
    EXPECT_TRUE(w.touchpad);
    EXPECT_TRUE(w.inverted);
    EXPECT_TRUE(w.option);
    EXPECT_EQ(w.angleDelta, QPoint(0, -24));
    EXPECT_EQ(w.position, QPointF(10, 20));

    QWheelEvent mouse(QPointF(), QPointF(), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    EXPECT_FALSE(read(mouse).touchpad);
}

TEST(PinchPhaser, SplitsOneNativeGestureIntoTwoStreams)
{
    PinchPhaser p;
    std::vector<Pinch> out;
    const auto feed = [&](Qt::NativeGestureType type, double value) {
        for (const Pinch& e : p.feed(type, value, 1, {128, 88}))
            out.push_back(e);
    };
    feed(Qt::BeginNativeGesture, 0);
    feed(Qt::ZoomNativeGesture, 0.02);
    feed(Qt::RotateNativeGesture, 3); // clockwise in Qt's count
    feed(Qt::ZoomNativeGesture, 0.01);
    feed(Qt::EndNativeGesture, 0);
    using namespace PhaseBit;
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0], (Pinch{Trackpad::PinchKind::magnify, began, 0.02, 1, {128, 88}}));
    EXPECT_EQ(out[1], (Pinch{Trackpad::PinchKind::rotate, began, -3, 1, {128, 88}}));
    EXPECT_EQ(out[2].phase, unsigned(changed));
    EXPECT_EQ(out[3], (Pinch{Trackpad::PinchKind::magnify, ended, 0, 1, {128, 88}}));
    EXPECT_EQ(out[4], (Pinch{Trackpad::PinchKind::rotate, ended, 0, 1, {128, 88}}));

    out.clear();
    feed(Qt::BeginNativeGesture, 0);
    feed(Qt::EndNativeGesture, 0);
    EXPECT_TRUE(out.empty()) << "a gesture that never moved has no streams";
}

TEST(TrackpadIntake, EndsAnAbandonedGestureOnItsOwn)
{
    Intake intake;
    QSignalSpy lapsed(&intake, &Intake::lapsed);
    QPointingDevice pad(QStringLiteral("pad"), 43, QInputDevice::DeviceType::TouchPad,
                        QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 2,
                        0);
    QWheelEvent event(QPointF(320, 16), QPointF(320, 16), QPoint(), QPoint(0, -40), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false, Qt::MouseEventNotSynthesized, &pad);
    event.setTimestamp(5000);
    EXPECT_EQ(intake.wheel(event).size(), 2u);
    ASSERT_TRUE(lapsed.wait(2000));
    const auto end = lapsed.takeFirst().at(0).value<Scroll>();
    EXPECT_EQ(end.phase, unsigned(PhaseBit::ended));
    EXPECT_FALSE(Intake::pressureAvailable());
}

} // namespace
