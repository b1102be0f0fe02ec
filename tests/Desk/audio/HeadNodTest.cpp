#include "Desk/audio/HeadNod.h"

#include "Desk/audio/HeadRules.h"
#include "base/Defaults.h"
#include "fakes/FakeWorkQueue.h"
#include "fakes/ScriptedHeadMotion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A turn of `angle` rad about one of the head's axes.
HeadAttitude about(char axis, double angle)
{
    const double c = std::cos(angle / 2);
    const double s = std::sin(angle / 2);
    switch (axis) {
    case 'x':
        return {c, s, 0, 0};
    case 'y':
        return {c, 0, s, 0};
    default:
        return {c, 0, 0, s};
    }
}

HeadAttitude times(const HeadAttitude& a, const HeadAttitude& b)
{
    return {
        a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
        a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
        a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
        a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
    };
}

TEST(HeadRules, RelativeAnglesOfAReadingAgainstTheReference)
{
    const HeadAttitude ref = about('z', 0.5);
    struct Case
    {
        const char* name;
        HeadAttitude reading;
        double pitch;
        double yaw;
    };
    const Case cases[] = {
        {"the_reference_itself", ref, 0, 0},
        {"nodded_from_a_turned_head", times(ref, about('x', 0.2)), 0.2, 0},
        {"turned_further", times(ref, about('z', 0.3)), 0, 0.3},
        {"from_rest", about('x', -0.25), -0.25, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HeadAttitude from = std::string(c.name) == "from_rest" ? HeadAttitude{} : ref;
        const HeadRules::Angles a = HeadRules::relative(from, c.reading);
        EXPECT_NEAR(a.pitch, c.pitch, 1e-9);
        EXPECT_NEAR(a.yaw, c.yaw, 1e-9);
    }
}

// The nods on a scripted source, the fake queue, a clock the test moves,
// and the pill queue's taps and dismissals counted.
struct HeadNodRig
{
    ScriptedHeadMotion motion;
    std::unique_ptr<Defaults> settings = Defaults::inMemory({{QStringLiteral("head.on"), true}});
    FakeWorkQueue queue;
    bool headphones = true;
    double now = 100;
    int taps = 0;
    int dismissals = 0;
    std::vector<NotePill> pills;

    std::unique_ptr<HeadNod> make()
    {
        return std::make_unique<HeadNod>(HeadNod::Services{
            .settings = settings.get(),
            .headphonesOn = [this] { return headphones; },
            .tapCurrent = [this] { ++taps; },
            .dismiss = [this] { ++dismissals; },
            .offer = [this](const NotePill& p, double) { pills.push_back(p); },
            .queue = &queue,
            .now = [this] { return now; },
        });
    }
    // 1.2 s of readings every 20 ms from `t0`, the head turning about `axis`
    // by amplitude·sin(2πt/0.6); the clock follows the readings.
    void wave(double t0, char axis, double amplitude)
    {
        for (int i = 0; i <= 60; ++i) {
            const double t = i * 0.02;
            now = 100 + t0 + t;
            motion.push(t0 + t, about(axis, amplitude * std::sin(2 * M_PI * t / 0.6)));
        }
    }
};

TEST(HeadNod, ArmsOnlyWhenEveryConditionHolds)
{
    struct Case
    {
        const char* name;
        bool actionable = true;
        bool on = true;
        HeadMotionSource::Authorization auth = HeadMotionSource::Authorization::granted;
        bool available = true;
        bool headphones = true;
        bool arms = false;
    };
    using A = HeadMotionSource::Authorization;
    const Case cases[] = {
        {.name = "all_met", .arms = true},
        {.name = "not_actionable", .actionable = false},
        {.name = "switch_off", .on = false},
        {.name = "never_asked", .auth = A::notAsked},
        {.name = "refused", .auth = A::refused},
        {.name = "no_motion", .available = false},
        {.name = "no_headphones", .headphones = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadNodRig rig;
        rig.settings->set(QStringLiteral("head.on"), c.on);
        rig.motion.state().authorization = c.auth;
        rig.motion.state().available = c.available;
        rig.headphones = c.headphones;
        auto nod = rig.make();
        nod->pill(c.actionable);
        EXPECT_EQ(nod->armed(), c.arms);
        EXPECT_EQ(rig.motion.state().running, c.arms);
    }
}

TEST(HeadNod, ANodTapsTheShowingPillAndAShakeDismissesIt)
{
    HeadNodRig rig;
    auto nod = rig.make();
    nod->pill(true);
    rig.wave(0, 'x', 0.2);
    EXPECT_EQ(rig.taps, 1);
    EXPECT_EQ(rig.dismissals, 0);
    // an update without a reading is skipped
    const std::size_t kept = nod->samples().size();
    rig.motion.push(1.3, std::nullopt);
    EXPECT_EQ(nod->samples().size(), kept);
    rig.wave(5, 'z', 0.25);
    EXPECT_EQ(rig.taps, 1);
    EXPECT_EQ(rig.dismissals, 1);
}

TEST(HeadNod, ASecondNodWithinTheQuietIsIgnored)
{
    HeadNodRig rig;
    auto nod = rig.make();
    nod->pill(true);
    rig.wave(0, 'x', 0.2);
    ASSERT_EQ(rig.taps, 1);
    // replayed at once: every reading lies within 1.5 s of the first nod's
    const double first = rig.now;
    for (int i = 0; i <= 30; ++i) {
        const double t = i * 0.02;
        rig.now = first + t;
        rig.motion.push(2 + t, about('x', 0.2 * std::sin(2 * M_PI * t / 0.3)));
    }
    EXPECT_EQ(rig.taps, 1);
    // after the quiet the same motion is taken again
    rig.wave(3, 'x', 0.2);
    EXPECT_EQ(rig.taps, 2);
}

TEST(HeadNod, APillThatIsNotActionableStopsTheUpdates)
{
    HeadNodRig rig;
    auto nod = rig.make();
    nod->pill(true);
    rig.motion.push(0, about('x', 0.1));
    ASSERT_EQ(nod->samples().size(), 1u);
    nod->pill(false);
    EXPECT_FALSE(nod->armed());
    EXPECT_FALSE(rig.motion.state().running);
    EXPECT_TRUE(nod->samples().empty());
    rig.wave(1, 'x', 0.2);
    EXPECT_EQ(rig.taps, 0);
}

TEST(HeadNod, ReArmingTakesANewReference)
{
    HeadNodRig rig;
    auto nod = rig.make();
    nod->pill(true);
    rig.motion.push(0, about('x', 0.3));
    rig.motion.push(0.1, about('x', 0.3));
    ASSERT_EQ(nod->samples().size(), 2u);
    EXPECT_NEAR(nod->samples().back().pitch, 0, 1e-9);
    nod->pill(true);
    EXPECT_TRUE(nod->samples().empty());
    EXPECT_EQ(rig.motion.state().starts, 1);
    rig.motion.push(0.2, HeadAttitude{});
    EXPECT_NEAR(nod->samples().back().pitch, 0, 1e-9) << "measured from the old reference";
    rig.motion.push(0.3, about('x', 0.3));
    EXPECT_NEAR(nod->samples().back().pitch, 0.3, 1e-9);
}

TEST(HeadNod, SamplesMoreThanTwoSecondsOlderThanTheLastAreDropped)
{
    HeadNodRig rig;
    auto nod = rig.make();
    nod->pill(true);
    const auto times = [&] {
        std::vector<double> out;
        for (const HeadSample& s : nod->samples())
            out.push_back(s.t);
        return out;
    };
    for (const double t : {0.0, 1.0, 2.0})
        rig.motion.push(t, HeadAttitude{});
    EXPECT_EQ(times(), (std::vector<double>{0, 1, 2}));
    rig.motion.push(2.5, HeadAttitude{});
    EXPECT_EQ(times(), (std::vector<double>{1, 2, 2.5}));
}

TEST(HeadNod, TurnOnRaisesThePromptOnceAndStopsAfter3SecondsUnlessArmed)
{
    for (const bool armedMeanwhile : {false, true}) {
        SCOPED_TRACE(armedMeanwhile ? "armed_meanwhile" : "idle");
        HeadNodRig rig;
        rig.motion.state().authorization = HeadMotionSource::Authorization::notAsked;
        auto nod = rig.make();
        nod->turnOn();
        EXPECT_EQ(rig.motion.state().asks, 1);
        EXPECT_TRUE(rig.motion.state().running);
        if (armedMeanwhile) {
            rig.motion.state().authorization = HeadMotionSource::Authorization::granted;
            nod->pill(true);
        }
        rig.queue.advance(2.9);
        EXPECT_TRUE(rig.motion.state().running);
        rig.queue.advance(0.1);
        EXPECT_EQ(rig.motion.state().running, armedMeanwhile);
        EXPECT_TRUE(rig.pills.empty());
    }
    // once answered, nothing is asked again
    HeadNodRig rig;
    auto nod = rig.make();
    nod->turnOn();
    EXPECT_EQ(rig.motion.state().asks, 0);
    EXPECT_FALSE(rig.motion.state().running);
}

} // namespace
