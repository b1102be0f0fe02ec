#include "notch/NotchMotion.h"
#include "notch/ShellGeometry.h"
#include "shell/RailDriver.h"
#include "ui/MT.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Key = NotchMotion::Key;
using Rail::Detent;

// An engine on a test clock, standing collapsed or open at the regular height.
struct RailRig
{
    NotchMotion motion;
    double t = 10;
    RailDriver driver{motion};

    explicit RailRig(bool regular)
    {
        motion.setHapticsEnabled(false);
        motion.clock = [this] { return t; };
        if (regular)
            for (const Key k : {Key::ph, Key::pw, Key::pwNear, Key::pa})
                motion.set(k, 1, 0);
    }
    void run(double seconds)
    {
        for (int i = 0, n = int(seconds * 120); i < n; ++i) {
            t += 1.0 / 120;
            motion.step(t);
        }
    }
    // A finger that moves `by` points in 1 pt moves.
    void drag(bool fromCollapsed, double by)
    {
        driver.begin(32, fromCollapsed);
        const double step = by < 0 ? -1 : 1;
        for (double done = 0; std::abs(done) < std::abs(by); done += step) {
            driver.hRaw += step;
            driver.apply();
        }
    }
};

struct DetentCase
{
    const char* name;
    bool regular;    // the drag starts open at 152 pt
    double by;       // finger travel, pt (positive pulls taller)
    double velocity; // pt/s at release
    Detent want;
};

void PrintTo(const DetentCase& c, std::ostream* os)
{
    *os << c.name;
}

class RailRelease : public testing::TestWithParam<DetentCase>
{
};

TEST_P(RailRelease, LandsOnTheDetentOfItsTravelAndSpeed)
{
    const DetentCase& c = GetParam();
    RailRig rig(c.regular);
    rig.drag(!c.regular, c.by);
    EXPECT_EQ(rig.driver.end(c.velocity), c.want);
    EXPECT_FALSE(rig.driver.active);
    EXPECT_TRUE(rig.motion.railFlung());

    rig.run(3);
    EXPECT_NEAR(rig.motion.ph().x, c.want == Detent::collapsed ? 0 : 1, 1e-3);
    EXPECT_NEAR(rig.motion.tall().x, c.want == Detent::tall ? 1 : 0, 1e-3);
}

// Above 152 pt the drawn shape follows at 0.8 pt per finger point.
INSTANTIATE_TEST_SUITE_P(
    Rail, RailRelease,
    testing::Values(
        DetentCase{"drawn_240_is_halfway_and_stays_regular", true, 110, 0, Detent::regular},
        DetentCase{"drawn_250_rests_tall", true, 123, 0, Detent::tall},
        DetentCase{"fling_up_collapses_even_from_tall", true, 150, -700, Detent::collapsed},
        DetentCase{"fling_down_from_closed_opens_short_pull", false, 5, 700, Detent::regular},
        DetentCase{"fling_down_from_open_projects_to_tall", true, 30, 700, Detent::tall},
        DetentCase{"up_650_is_no_fling", true, 40, -650, Detent::regular},
        DetentCase{"small_push_up_returns_to_regular", true, -20, 0, Detent::regular},
        DetentCase{"pushed_up_past_halfway_closes", true, -61, 0, Detent::collapsed}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(Rail, ForcedDetentIgnoresTheVelocity)
{
    RailRig rig(true);
    rig.drag(false, 10);
    EXPECT_EQ(rig.driver.end(-3000, Detent::tall), Detent::tall);
    rig.run(3);
    EXPECT_NEAR(rig.motion.tall().x, 1, 1e-3);
}

TEST(Rail, PinchStepsOnlyPastItsThresholds)
{
    struct Case
    {
        double fraction;
        Detent from;
        Detent want;
    };
    const Case cases[] = {
        {0.18, Detent::regular, Detent::regular},    {-0.22, Detent::regular, Detent::regular},
        {0.2, Detent::regular, Detent::tall},        {0.2, Detent::tall, Detent::tall},
        {-0.2, Detent::tall, Detent::tall},          {-0.25, Detent::tall, Detent::regular},
        {-0.25, Detent::regular, Detent::collapsed}, {-0.25, Detent::collapsed, Detent::collapsed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.fraction << " from " << Rail::toRaw(c.from).toStdString());
        EXPECT_EQ(Rail::detent(c.fraction, c.from), c.want);
    }
}

TEST(Rail, DrawnHeightSoftensAnOvershootAndAddsTheTallPart)
{
    EXPECT_EQ(Rail::drawnHeight(0.5, 0, 32), (Rail::Height{92, 92}));
    EXPECT_EQ(Rail::drawnHeight(1, 1, 32), (Rail::Height{328, 152}));
    const Rail::Height over = Rail::drawnHeight(5, -1, 32);
    EXPECT_LT(over.base, 32 + 120 * 1.12);
    EXPECT_GT(over.base, 152);
    EXPECT_EQ(over.total, over.base); // a negative tall adds nothing
}

TEST(Rail, RawValuesAreTheCaseNames)
{
    for (const Detent d : {Detent::collapsed, Detent::regular, Detent::tall})
        EXPECT_EQ(Rail::detentFromRaw(Rail::toRaw(d)), d);
    EXPECT_EQ(Rail::detentFromRaw(QStringLiteral("huge")), Detent::collapsed);
}

TEST(RailDriver, TheTallStretchFollowsTheFingerAtFourFifths)
{
    RailRig rig(true);
    rig.driver.begin(32, false);
    EXPECT_DOUBLE_EQ(rig.driver.height(), 152);
    rig.driver.hRaw += 50;
    rig.driver.apply();
    EXPECT_DOUBLE_EQ(rig.driver.height(), 192);
    EXPECT_DOUBLE_EQ(rig.motion.ph().x, 1);
    EXPECT_TRUE(rig.motion.ph().held);
}

TEST(RailDriver, AFastFlingShortensAndLoosensTheOpenSprings)
{
    struct Case
    {
        double v;
        double factor;
        double dampingDrop;
    };
    for (const Case& c : {Case{2400, 0.74, 0.16}, Case{200, 1, 0}, Case{-150, 1, 0}}) {
        SCOPED_TRACE(c.v);
        RailRig rig(true);
        rig.drag(false, -30); // the width is in flight toward 0.75
        rig.driver.handOff(Detent::regular, c.v);
        EXPECT_NEAR(rig.motion.ph().spring.response, MT::openH.response * c.factor, 1e-12);
        EXPECT_NEAR(rig.motion.ph().spring.dampingRatio, MT::openH.dampingRatio - c.dampingDrop,
                    1e-12);
        // the width spring's damping would drop below 0.5: it stops there
        EXPECT_NEAR(rig.motion.pw().spring.dampingRatio,
                    std::max(MT::openW.dampingRatio - c.dampingDrop, 0.5), 1e-12);
    }
}

TEST(RailDriver, GrabbingMidOpeningContinuesFromTheDrawnShape)
{
    RailRig rig(false);
    rig.motion.open(0, 0, 0, 600, NotchMotion::Order::stretch);
    rig.run(0.08);
    const double ph = rig.motion.ph().x;
    ASSERT_GT(ph, 0.05);
    ASSERT_LT(ph, 1);
    const double belly = ShellGeometry::compute(rig.motion, rig.motion.notch(), true, false).belly;

    rig.driver.begin(32, false);
    EXPECT_NEAR(rig.driver.hRaw, 32 + 120 * ph, 1e-9);
    EXPECT_NEAR(rig.motion.ph().x, ph, 1e-9); // no jump under the finger
    EXPECT_EQ(rig.motion.order(), NotchMotion::Order::drip);
    EXPECT_DOUBLE_EQ(rig.motion.bellyCarry().x, belly);
    EXPECT_EQ(rig.motion.bellyCarry().target, 0); // and relaxing from there
    EXPECT_EQ(rig.motion.swell().target, 0);
}

} // namespace
