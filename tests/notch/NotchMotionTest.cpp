#include "notch/NotchMotion.h"

#include "fakes/FakeSystemMotion.h"
#include "support/Until.h"
#include "ui/MT.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace MT {
void PrintTo(const Spring& s, std::ostream* os)
{
    *os << "{" << s.response << ", " << s.dampingRatio << "}";
}
} // namespace MT

namespace {

using Key = NotchMotion::Key;
using Axis = NotchMotion::Axis;

// An engine on a clock the test holds.
struct NotchMotionRig
{
    NotchMotion m;
    std::shared_ptr<double> time = std::make_shared<double>(10);

    NotchMotionRig()
    {
        m.setHapticsEnabled(false);
        m.clock = [t = time] { return *t; };
    }
    void advance(double seconds)
    {
        for (int i = 0, n = int(std::lround(seconds * 120)); i < n; ++i) {
            *time += 1.0 / 120;
            m.step(*time);
        }
    }
    // Steps until the engine rests; false when it never does within the limit.
    bool settle(double limit = 10)
    {
        for (int i = 0; i < int(limit * 120) && m.active(); ++i) {
            *time += 1.0 / 120;
            m.step(*time);
        }
        return !m.active();
    }
};

// A spring segment from x0 with velocity v0 toward target, started at 0.
Axis segment(MT::Spring spring, double x0, double v0, double target)
{
    Axis a;
    a.spring = spring;
    a.x = a.x0 = x0;
    a.v = a.v0 = v0;
    a.target = target;
    return a;
}

// ---- the closed form ----

struct SpringCase
{
    const char* name;
    MT::Spring spring;
    double x0, v0, target;
};

void PrintTo(const SpringCase& c, std::ostream* os)
{
    *os << c.name;
}

const SpringCase kSprings[] = {
    {"under_damped_open", MT::openW, 0, 0, 1},
    {"under_damped_low_ratio_with_velocity", MT::slosh, 3, -40, -2},
    {"critically_damped", MT::calm, 1, 2, 0},
    {"over_damped", {0.3, 1.7}, -1, 5, 2},
    {"fling_from_physics", MT::skipFlingSpring(), 0, 0, 300},
};

class ClosedForm : public testing::TestWithParam<SpringCase>
{
};

// The closed form must be the damped oscillator: it starts where the segment
// starts, its velocity is the derivative of its value, and it obeys
// x'' = -w^2 (x - target) - 2 z w x'.
TEST_P(ClosedForm, SolvesTheOscillator)
{
    const SpringCase& c = GetParam();
    const Axis a = segment(c.spring, c.x0, c.v0, c.target);
    const Axis::Sample start = a.eval(0);
    EXPECT_NEAR(start.x, c.x0, 1e-12);
    EXPECT_NEAR(start.v, c.v0, 1e-9);

    const double w = 2 * std::numbers::pi / c.spring.response;
    const double z = c.spring.dampingRatio;
    const double h = 1e-5;
    for (double t : {0.01, 0.05, 0.13, 0.3, 0.7}) {
        SCOPED_TRACE(t);
        const Axis::Sample s = a.eval(t);
        const Axis::Sample before = a.eval(t - h);
        const Axis::Sample after = a.eval(t + h);
        const double scale = std::max({1.0, std::abs(c.v0), std::abs(c.target - c.x0) * w});
        EXPECT_NEAR((after.x - before.x) / (2 * h), s.v, 1e-5 * scale);
        const double accel = (after.v - before.v) / (2 * h);
        EXPECT_NEAR(accel, -w * w * (s.x - c.target) - 2 * z * w * s.v, 1e-3 * scale * w);
    }
    const Axis::Sample late = a.eval(20);
    EXPECT_NEAR(late.x, c.target, 1e-6);
    EXPECT_NEAR(late.v, 0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(NotchMotion, ClosedForm, testing::ValuesIn(kSprings),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(NotchMotionAxis, BeforeTheSegmentStartsItHoldsItsStart)
{
    Axis a = segment(MT::openH, 0.2, 3, 1);
    a.t0 = 5;
    EXPECT_EQ(a.eval(4), (Axis::Sample{0.2, 3}));
}

TEST(NotchMotionAxis, CriticallyDampedNeverPassesItsTarget)
{
    const Axis a = segment(MT::calm, 0, 0, 1);
    for (int i = 1; i < 400; ++i)
        ASSERT_LE(a.eval(i / 120.0).x, 1.0) << "at frame " << i;
}

TEST(NotchMotionAxis, HeldAxisReturnsWhatIsStored)
{
    Axis a = segment(MT::openH, 0, 0, 1);
    a.held = true;
    a.x = 0.4;
    a.v = 2;
    EXPECT_EQ(a.eval(3), (Axis::Sample{0.4, 2}));
    EXPECT_TRUE(a.settled());
}

TEST(NotchMotionAxis, RestThresholdsAreStrict)
{
    Axis a = segment(MT::calm, 0, 0, 0);
    a.x = 0.0005;
    EXPECT_FALSE(a.settled());
    a.x = -0.0004;
    a.v = 0.01;
    EXPECT_FALSE(a.settled());
    a.v = 0.0099;
    EXPECT_TRUE(a.settled());
}

TEST(NotchMotionAxis, RestClasses)
{
    NotchMotion m;
    EXPECT_EQ(m.ph().eps, (Axis::Rest{0.0005, 0.01}));
    EXPECT_EQ(m.ox().eps, (Axis::Rest{0.1, 1.5}));
    EXPECT_EQ(m.wobble().eps, (Axis::Rest{0.006, 0.1}));
    EXPECT_EQ(m.spin().eps, (Axis::Rest{0.05, 0.5}));
    EXPECT_EQ(m.short_().eps, (Axis::Rest{0.0005, 0.01}));
    EXPECT_EQ(m.pkText().eps, (Axis::Rest{0.1, 1.5}));
}

// ---- single-axis operations ----

TEST(NotchMotionRetarget, MidFlightKeepsValueAndVelocity)
{
    NotchMotionRig r;
    r.m.retarget(Key::ph, 1, MT::openH);
    r.advance(0.1);
    const double t = *r.time + 0.003;
    *r.time = t;
    const Axis::Sample before = r.m.ph().eval(t);
    r.m.retarget(Key::ph, 0, MT::closeH);
    const Axis::Sample after = r.m.ph().eval(t);
    EXPECT_DOUBLE_EQ(after.x, before.x);
    EXPECT_DOUBLE_EQ(after.v, before.v);
    EXPECT_GT(before.v, 1); // really in flight
    // and the new segment leaves smoothly
    const Axis::Sample next = r.m.ph().eval(t + 1e-4);
    EXPECT_NEAR(next.x, before.x + before.v * 1e-4, 1e-5);
}

TEST(NotchMotionRetarget, ToTheRestingTargetChangesNothingUnlessGivenVelocity)
{
    NotchMotionRig r;
    QSignalSpy changed(&r.m, &NotchMotion::changed);
    r.m.retarget(Key::pw, 0, MT::openW);
    EXPECT_FALSE(r.m.active());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(r.m.pw().spring, MT::calm);

    r.m.retarget(Key::pw, 0, MT::openW, 1.0);
    EXPECT_TRUE(r.m.active());
    EXPECT_EQ(r.m.pw().spring, MT::openW);
    EXPECT_EQ(r.m.pw().v0, 1.0);
}

TEST(NotchMotionRetarget, NeverStartsBeforeTheLastFrame)
{
    NotchMotionRig r;
    r.m.step(50); // a frame ahead of the clock
    r.m.retarget(Key::c, 1, MT::contentIn);
    EXPECT_EQ(r.m.c().t0, 50);
}

TEST(NotchMotionOps, SetHoldsAndDoesNotWake)
{
    NotchMotionRig r;
    r.m.set(Key::tall, 0.4, 2);
    EXPECT_TRUE(r.m.tall().held);
    EXPECT_EQ(r.m.tall().x, 0.4);
    EXPECT_EQ(r.m.tall().target, 0.4);
    EXPECT_FALSE(r.m.active());
}

TEST(NotchMotionOps, JumpPlacesAtRest)
{
    NotchMotionRig r;
    r.m.retarget(Key::lean, 10, MT::swell);
    r.advance(0.05);
    r.m.jump(Key::lean, -3);
    EXPECT_EQ(r.m.lean().x, -3);
    EXPECT_EQ(r.m.lean().v, 0);
    EXPECT_EQ(r.m.lean().target, -3);
    EXPECT_FALSE(r.m.lean().held);
}

TEST(NotchMotionOps, KickIsThrottledPerAxis)
{
    NotchMotionRig r;
    r.m.kick(Key::wobble, 5, MT::wobble);
    EXPECT_DOUBLE_EQ(r.m.wobble().v0, 5);
    *r.time += 0.1;
    r.m.kick(Key::wobble, 5, MT::wobble);
    EXPECT_EQ(r.m.wobble().t0, 10); // the second impulse did not start a segment
    r.m.kick(Key::ph, -0.9);
    EXPECT_DOUBLE_EQ(r.m.ph().v0, -0.9);
    EXPECT_EQ(r.m.ph().spring, MT::calm); // its own spring
    *r.time += 0.2;
    r.m.kick(Key::wobble, 1, MT::wobble);
    EXPECT_EQ(r.m.wobble().t0, *r.time);
}

TEST(NotchMotionOps, KickDoesNothingUnderReduceMotion)
{
    MT::resetForSelfTest(MT::Temperament::lively, true);
    NotchMotionRig r;
    r.m.kick(Key::wobble, 5, MT::wobble);
    MT::resetForSelfTest(MT::Temperament::lively, false);
    EXPECT_EQ(r.m.wobble().v0, 0);
    EXPECT_FALSE(r.m.active());
}

TEST(NotchMotionOps, CoastEndsWhereItsDecaySays)
{
    NotchMotionRig r;
    r.m.coast(Key::spin, 300, 4, 6);
    EXPECT_EQ(r.m.spin().target, 75);
    ASSERT_TRUE(r.settle());
    EXPECT_EQ(r.m.spin().x, 75);
    EXPECT_EQ(r.m.spin().mode, Axis::Mode::spring());
    // it was coasting, not springing: no overshoot past its end
    Axis a;
    a.mode = Axis::Mode::decay(4, 6);
    a.v0 = 300;
    EXPECT_NEAR(a.eval(2).x, 75, 0.1);
    EXPECT_LT(a.eval(2).x, 75);
}

TEST(NotchMotionOps, CatchFreezesInPlace)
{
    NotchMotionRig r;
    r.m.retarget(Key::ph, 1, MT::openH);
    r.m.retarget(Key::pw, 1, MT::openW);
    r.advance(0.1);
    *r.time += 0.004;
    const double ph = r.m.ph().eval(*r.time).x;
    bool landed = false;
    r.m.onPhLand = [&] { landed = true; };
    r.m.catchAxes({Key::ph, Key::pw});
    EXPECT_EQ(r.m.ph().x, ph);
    EXPECT_EQ(r.m.ph().target, ph);
    EXPECT_EQ(r.m.ph().v, 0);
    EXPECT_FALSE(r.m.onPhLand);
    EXPECT_FALSE(r.m.landingX());
    EXPECT_FALSE(landed);
}

TEST(NotchMotionOps, EveryPhWriteDropsThePendingLanding)
{
    NotchMotionRig r;
    auto armed = [&] {
        r.m.onPhLand = [] {};
        return true;
    };
    armed();
    r.m.set(Key::ph, 0.5, 0);
    EXPECT_FALSE(r.m.onPhLand);
    armed();
    r.m.jump(Key::ph, 0);
    EXPECT_FALSE(r.m.onPhLand);
    armed();
    r.m.retarget(Key::ph, 0.5, MT::calm);
    EXPECT_FALSE(r.m.onPhLand);
    armed();
    r.m.retarget(Key::ph, 0, MT::calm);
    EXPECT_TRUE(r.m.onPhLand);
}

// ---- the engine ----

TEST(NotchMotionStep, SameTimeTwiceNotifiesNobody)
{
    NotchMotionRig r;
    r.m.retarget(Key::ph, 1, MT::openH);
    *r.time += 0.05;
    r.m.step(*r.time);
    QSignalSpy changed(&r.m, &NotchMotion::changed);
    QSignalSpy axis(&r.m, &NotchMotion::axisChanged);
    r.m.step(*r.time);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(axis.count(), 0);
}

// Resting axes are passed over, but one sent off from its target with speed
// is not resting: it leaves the target, and only it notifies.
TEST(NotchMotionStep, AnAxisLeavingItsTargetWithSpeedMoves)
{
    NotchMotionRig r;
    r.m.retarget(Key::pw, 0, MT::openW, 1.0);
    QSignalSpy axis(&r.m, &NotchMotion::axisChanged);
    *r.time += 0.05;
    r.m.step(*r.time);
    EXPECT_GT(r.m.pw().x, 0);
    ASSERT_EQ(axis.count(), 1);
    EXPECT_EQ(axis.at(0).at(0).value<NotchMotion::Key>(), Key::pw);
}

TEST(NotchMotionStep, HeldAxisDoesNotKeepTheEngineAwake)
{
    NotchMotionRig r;
    r.m.retarget(Key::pw, 1, MT::calm);
    r.m.set(Key::tall, 0.3, 4);
    ASSERT_TRUE(r.settle());
    EXPECT_EQ(r.m.pw().x, 1);
    EXPECT_TRUE(r.m.tall().held);
    EXPECT_EQ(r.m.tall().v, 4);
}

TEST(NotchMotionStep, SettleHooksRunOnceAndRestHookEveryTime)
{
    NotchMotionRig r;
    int settles = 0;
    int rests = 0;
    r.m.onSettle.push_back([&] { ++settles; });
    r.m.onSettle.push_back([&] { settles += 10; });
    r.m.onRest = [&] { ++rests; };
    r.m.retarget(Key::c, 1, MT::contentIn);
    ASSERT_TRUE(r.settle());
    r.m.retarget(Key::c, 0, MT::contentOut);
    ASSERT_TRUE(r.settle());
    EXPECT_EQ(settles, 11);
    EXPECT_EQ(rests, 2);
    EXPECT_TRUE(r.m.onSettle.empty());
}

TEST(NotchMotionStep, LandingCallbackFiresWhenPhComesDown)
{
    NotchMotionRig r;
    r.m.jump(Key::ph, 1);
    int landed = 0;
    r.m.onPhLand = [&] { ++landed; };
    r.m.retarget(Key::ph, 0, MT::closeH);
    r.advance(0.05);
    EXPECT_EQ(landed, 0);
    ASSERT_TRUE(r.settle());
    EXPECT_EQ(landed, 1);
    EXPECT_FALSE(r.m.onPhLand);
}

TEST(NotchMotionStep, LandingHapticIsConsumedAtTheFirstPeak)
{
    NotchMotionRig r;
    r.m.open(0.5, 0, 0, std::nullopt, NotchMotion::Order::drip);
    EXPECT_EQ(r.m.landingX(), 0.5);
    double prevV = 0;
    while (r.m.landingX()) {
        prevV = r.m.ph().v;
        r.advance(1.0 / 120);
        ASSERT_LT(*r.time, 12);
    }
    EXPECT_GT(prevV, 0);
    EXPECT_LE(r.m.ph().v, 0);
    EXPECT_GT(r.m.ph().x, 1);
}

// ---- choreographies ----

TEST(NotchMotionOpen, PlainOpenUsesTheDripSprings)
{
    NotchMotionRig r;
    r.m.open(0, 40, 0, 500, NotchMotion::Order::drip);
    EXPECT_EQ(r.m.ph().spring, MT::openH);
    EXPECT_EQ(r.m.pw().spring, MT::openW);
    EXPECT_EQ(r.m.pwNear().spring, MT::openW);
    EXPECT_EQ(r.m.ox().spring, MT::bloom);
    EXPECT_EQ(r.m.pa().spring, MT::hero);
    EXPECT_EQ(r.m.c().spring, MT::contentIn);
    EXPECT_EQ(r.m.ph().v0, 0);
}

TEST(NotchMotionOpen, ThrowBendsSpringsAndBoostsHeight)
{
    NotchMotionRig r;
    r.m.open(1, 0, 0, std::nullopt, NotchMotion::Order::drip);
    EXPECT_NEAR(r.m.ph().spring.response, 0.36 * 0.74, 1e-12);
    EXPECT_NEAR(r.m.ph().spring.dampingRatio, 0.54, 1e-12);
    EXPECT_NEAR(r.m.pw().spring.dampingRatio, 0.5, 1e-12); // 0.48 held at 0.5
    EXPECT_EQ(r.m.ph().v0, 5);
}

TEST(NotchMotionOpen, SlowPointerSlowsTheSprings)
{
    NotchMotionRig r;
    r.m.open(0, 0, 0, 200, NotchMotion::Order::drip);
    EXPECT_NEAR(r.m.ph().spring.response, 0.36 * 1.25, 1e-12);
    EXPECT_EQ(r.m.ph().spring.dampingRatio, 0.95);
    NotchMotionRig thrown;
    thrown.m.open(1, 0, 0, 200, NotchMotion::Order::drip);
    EXPECT_EQ(thrown.m.ph().v0, 0); // no boost when slow
}

TEST(NotchMotionOpen, StretchOrderUsesTheMorphSprings)
{
    NotchMotionRig r;
    r.m.open(0, 0, 0, std::nullopt, NotchMotion::Order::stretch);
    EXPECT_EQ(r.m.order(), NotchMotion::Order::stretch);
    EXPECT_EQ(r.m.ph().spring, MT::Morph::openH);
    EXPECT_EQ(r.m.pw().spring, MT::Morph::openW);
}

TEST(NotchMotionOpen, UnderReduceMotionEverythingIsCalm)
{
    MT::resetForSelfTest(MT::Temperament::lively, true);
    NotchMotionRig r;
    r.m.open(1, 200, 1, std::nullopt, NotchMotion::Order::stretch);
    MT::resetForSelfTest(MT::Temperament::lively, false);
    EXPECT_EQ(r.m.order(), NotchMotion::Order::drip);
    EXPECT_EQ(r.m.side(), 0);
    EXPECT_EQ(r.m.ph().spring, MT::calm);
    EXPECT_EQ(r.m.pwNear().spring, MT::calm);
    EXPECT_EQ(r.m.ox().spring, MT::calm);
    EXPECT_EQ(r.m.ph().v0, 0);
    EXPECT_EQ(r.m.ox().x, 0);
    EXPECT_FALSE(r.m.landingX());
}

TEST(NotchMotionOpen, EntryOffsetOnlyFromAClosedWidth)
{
    struct Case
    {
        double offset;
        double pwBefore;
        double ox;
    };
    const Case cases[] = {{200, 0, 30}, {-200, 0, -30}, {20, 0, 10}, {200, 0.2, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        NotchMotionRig r;
        r.m.jump(Key::pw, c.pwBefore);
        r.m.jump(Key::ox, 7);
        r.m.open(0, c.offset, 0, std::nullopt, NotchMotion::Order::drip);
        EXPECT_EQ(r.m.ox().x, c.ox);
        EXPECT_EQ(r.m.ox().target, 0);
    }
}

TEST(NotchMotionOpen, NewSideSwapsTheHalves)
{
    NotchMotionRig r;
    r.m.open(0, 0, 1, std::nullopt, NotchMotion::Order::drip);
    EXPECT_EQ(r.m.side(), 1);
    EXPECT_NEAR(r.m.pwNear().spring.response, 0.48 * 0.62, 1e-12);
    r.advance(0.05);
    const double pw = r.m.pw().x;
    const double near = r.m.pwNear().x;
    ASSERT_NE(pw, near);
    r.m.open(0, 0, -1, std::nullopt, NotchMotion::Order::drip);
    EXPECT_EQ(r.m.side(), -1);
    EXPECT_EQ(r.m.pw().x, near);
    EXPECT_EQ(r.m.pwNear().x, pw);
    // at rest with both halves equal the side clears, so nothing swaps later
    ASSERT_TRUE(r.settle());
    EXPECT_EQ(r.m.side(), 0);
}

TEST(NotchMotionClose, ExitThrowBendsAndPushes)
{
    NotchMotionRig r;
    for (Key key : {Key::ph, Key::pw, Key::pa, Key::c})
        r.m.jump(key, 1);
    r.m.close(1, 0, std::nullopt);
    EXPECT_NEAR(r.m.pw().spring.response, 0.24 * 0.73, 1e-12);
    EXPECT_NEAR(r.m.ph().spring.response, 0.30 * 0.73, 1e-12);
    EXPECT_EQ(r.m.pw().v0, -3);
    EXPECT_EQ(r.m.ph().v0, -3);
    EXPECT_EQ(r.m.pa().spring, MT::closeW); // unbent
    EXPECT_EQ(r.m.c().spring, MT::contentOut);
}

TEST(NotchMotionClose, DownwardVelocityHasAFloor)
{
    NotchMotionRig r;
    r.m.jump(Key::ph, 1);
    r.m.close(0, 0, -100.0);
    EXPECT_NEAR(r.m.ph().v0, -0.98 * 2 * std::numbers::pi / 0.30, 1e-9);
    NotchMotionRig gentle;
    gentle.m.jump(Key::ph, 1);
    gentle.m.close(0, 0, -2.0);
    EXPECT_EQ(gentle.m.ph().v0, -2);
}

TEST(NotchMotionClose, ContentSlidesTowardTheExit)
{
    NotchMotionRig r;
    r.m.close(0, 1, std::nullopt);
    EXPECT_EQ(r.m.side(), 1);
    EXPECT_EQ(r.m.contentSide(), -1);
}

TEST(NotchMotionDrop, ImpulseKicksOnceWithinAQuarterSecond)
{
    NotchMotionRig r;
    r.m.jump(Key::ph, 1);
    r.m.impulseDrop(true);
    EXPECT_DOUBLE_EQ(r.m.ph().v0, -0.9);
    EXPECT_NEAR(r.m.wobble().v0, 0.6 * 2 * std::numbers::pi / 0.32, 1e-12);
    *r.time += 0.1;
    r.m.impulseDrop(true);
    EXPECT_EQ(r.m.ph().t0, 10);
}

// ---- the frame timer ----

TEST(NotchMotionFrames, TimerRunsOnlyWhileMoving)
{
    NotchMotion m;
    m.setHapticsEnabled(false);
    m.start();
    ASSERT_TRUE(m.hasFrameTimer());
    EXPECT_FALSE(m.frameTimerRunning());
    m.retarget(Key::c, 1, MT::contentOut);
    EXPECT_TRUE(m.frameTimerRunning());
    ASSERT_TRUE(until([&] { return !m.active(); }, 5000));
    EXPECT_FALSE(m.frameTimerRunning());
    EXPECT_EQ(m.c().x, 1);
}

// The switch is read once per process, so the check runs in a child.
TEST(NotchMotionFrames, BenchTimerReplacesTheFrameTimer)
{
    if (qEnvironmentVariable("BRISEL_BENCH_TIMER") == QLatin1String("1")) {
        NotchMotion m;
        m.start();
        EXPECT_FALSE(m.hasFrameTimer());
        EXPECT_TRUE(m.hasBenchTimer());
        m.retarget(Key::c, 1, MT::contentOut);
        ASSERT_TRUE(until([&] { return !m.active(); }, 5000));
        EXPECT_EQ(m.c().x, 1);
        return;
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BRISEL_BENCH_TIMER"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=NotchMotionFrames.BenchTimerReplacesTheFrameTimer")});
    ASSERT_TRUE(child.waitForFinished(30000));
    const QByteArray out = child.readAllStandardOutput();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

TEST(NotchMotionFrames, LowPowerLowersTheRate)
{
    FakeSystemMotion fake;
    fake.value.lowPower = false;
    MT::setSystemSource(&fake);
    NotchMotion m;
    m.start();
    EXPECT_EQ(m.frameInterval(), 0.008);
    fake.value.lowPower = true;
    MT::setSystemSource(&fake); // re-read on next use
    emit MT::Notifier::shared().envChanged();
    EXPECT_EQ(m.currentFrameRate(), NotchMotion::frameRateLowPower);
    EXPECT_EQ(m.frameInterval(), 0.017);
    MT::setSystemSource(nullptr);
}

} // namespace
