#include "shell/HoverIntent.h"

#include "base/Clock.h"
#include "base/Defaults.h"
#include "ui/MT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A screen whose top edge is y 0 (y grows down), a 214 × 32 notch centred at
// x 756 and a 520 × 152 open panel below it.
HoverGeometry screen(bool open = false)
{
    HoverGeometry g;
    g.top = 0;
    g.notch = QRectF(649, 0, 214, 32);
    g.panel = QRectF(496, 0, 520, 152);
    g.open = open;
    return g;
}

constexpr double kHz = 1.0 / 120;

using Path = std::vector<PointerSample>;

// Samples at 120 Hz moving in a straight line from a to b over [t0, t1].
Path line(QPointF a, QPointF b, double t0, double t1, bool button = false, bool file = false)
{
    Path p;
    const int n = std::max(1, int(std::lround((t1 - t0) / kHz)));
    for (int i = 0; i <= n; ++i) {
        const double k = double(i) / n;
        const QPointF at = a + (b - a) * k;
        p.push_back({at.x(), at.y(), t0 + (t1 - t0) * k, 0, button, file, false});
    }
    return p;
}

Path operator+(Path a, const Path& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct HoverIntentOutcome
{
    std::optional<double> openT;
    std::optional<OpenKind> kind;
    HoverDecision opening;
    std::optional<double> closeT;
    HoverDecision closing;
    std::vector<HoverDecision> all;
};

// Replays a recorded path, feeding the wake-ups the intent asks for between
// samples and after the last one until `until`; the open flag follows the
// decisions as the controller would set it.
HoverIntentOutcome replay(HoverIntent& intent, HoverGeometry g, const Path& path, double until)
{
    HoverIntentOutcome out;
    std::optional<double> wake;
    auto apply = [&](const HoverDecision& d, double t) {
        out.all.push_back(d);
        if (d.open && !out.openT) {
            out.openT = t;
            out.kind = d.open;
            out.opening = d;
        }
        if (d.open)
            g.open = true;
        if (!d.stay && !out.closeT) {
            out.closeT = t;
            out.closing = d;
        }
        if (!d.stay)
            g.open = false;
        wake = d.wake;
    };
    auto wakesUntil = [&](double t) {
        for (int guard = 0; wake && *wake <= t && guard < 20; ++guard) {
            const double at = *wake;
            apply(intent.feed(std::nullopt, at, g), at);
            if (wake == at)
                wake.reset();
        }
    };
    for (const PointerSample& s : path) {
        wakesUntil(s.t);
        apply(intent.feed(s, s.t, g), s.t);
    }
    wakesUntil(until);
    return out;
}

HoverIntentOutcome replay(HoverGeometry g, const Path& path, double until)
{
    HoverIntent intent;
    return replay(intent, g, path, until);
}

// ---- the open delay window ----

struct DelayCase
{
    const char* name;
    double openDelay;
    double speed; // pt/s of the crossing that stops on the notch
};

void PrintTo(const DelayCase& c, std::ostream* os)
{
    *os << c.name;
}

class OpenDelay : public testing::TestWithParam<DelayCase>
{
};

TEST_P(OpenDelay, OpensAfterTheDelayOfRestNotBefore)
{
    const DelayCase& c = GetParam();
    HoverGeometry g = screen();
    g.openDelay = c.openDelay;
    // from 300 pt left of the notch's middle to the middle, then still
    const double travel = 300 / c.speed;
    const HoverIntentOutcome o = replay(g, line({456, 14}, {756, 14}, 0, travel), travel + 1.5);
    ASSERT_TRUE(o.openT);
    EXPECT_EQ(o.kind, OpenKind::dwell);
    EXPECT_GE(*o.openT - travel, c.openDelay - 1e-6);
    EXPECT_LE(*o.openT - travel, c.openDelay + 0.04);
    EXPECT_NEAR(o.opening.atX, 756, 1e-9);
    EXPECT_GT(o.opening.speed, c.speed * 0.9); // the approach's speed, not the rest's
}

INSTANTIATE_TEST_SUITE_P(HoverIntent, OpenDelay,
                         testing::Values(DelayCase{"default_150ms", 0.15, 300},
                                         DelayCase{"long_400ms", 0.4, 300},
                                         DelayCase{"shortest_100ms", 0.1, 600}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(HoverIntent, SlowDriftOpensAboutTheDelayAfterReachingTheNotch)
{
    // 40 pt/s from 60 pt left of the zone, drifting on across the notch
    const double zoneLeft = 649 - 10;
    const Path p = line({zoneLeft - 60, 14}, {zoneLeft + 60, 14}, 0, 3);
    const HoverIntentOutcome o = replay(screen(), p, 3.5);
    ASSERT_TRUE(o.openT);
    EXPECT_EQ(o.kind, OpenKind::dwell);
    const double reached = 60.0 / 40;
    EXPECT_GE(*o.openT - reached, 0.15 - 1e-6);
    EXPECT_LE(*o.openT - reached, 0.17);
}

TEST(HoverIntent, ACrossingThatNeverStopsNeverOpens)
{
    const HoverIntentOutcome o = replay(screen(), line({400, 14}, {1100, 14}, 0, 700.0 / 300), 4);
    EXPECT_FALSE(o.openT);
}

TEST(HoverIntent, RestingOnAClickableAlertBandNeverOpens)
{
    HoverGeometry g = screen();
    g.notch.setHeight(88); // the resting outline includes the band
    const Path rest = line({756, 300}, {756, 60}, 0, 0.4) + line({756, 60}, {756, 60}, 0.41, 1.2);
    g.alertFloor = 32 + 6;
    EXPECT_FALSE(replay(g, rest, 1.5).openT);
    g.alertFloor.reset();
    EXPECT_EQ(replay(g, rest, 1.5).kind, OpenKind::dwell);
}

// ---- a fast exit ----

TEST(HoverIntent, FastDiagonalExitReportsItsSpeedAndBlocksADwellBriefly)
{
    HoverIntent intent;
    // down and to the right at about 1500 pt/s, out of the panel
    const Path out = line({900, 100}, {1200, 400}, 0, 0.283);
    const HoverIntentOutcome o = replay(intent, screen(true), out, 0.3);
    ASSERT_TRUE(o.closeT);
    EXPECT_GT(o.closing.exitSpeed, 1200);
    EXPECT_GT(o.closing.exitVX, 900);
    EXPECT_DOUBLE_EQ(intent.refractoryUntil(), *o.closeT + 0.25);

    // straight back to rest on the notch: no dwell inside the refractory time
    const double refractory = intent.refractoryUntil();
    const double back = *o.closeT + 0.01;
    const Path rest = line({756, 14}, {756, 14}, back, back + 0.6);
    const HoverIntentOutcome again = replay(intent, screen(false), rest, back + 0.7);
    ASSERT_TRUE(again.openT);
    EXPECT_EQ(again.kind, OpenKind::dwell);
    EXPECT_GE(*again.openT, refractory);
    EXPECT_LE(*again.openT, refractory + 0.01);
}

TEST(HoverIntent, AnExitThatTurnsBackInTimeStaysOpen)
{
    // out at 300 pt/s for 0.1 s, then straight back up
    const Path p =
        line({756, 140}, {756, 200}, 0, 0.2) + line({756, 200}, {756, 100}, 0.2083, 0.37);
    const HoverIntentOutcome o = replay(screen(true), p, 0.6);
    EXPECT_FALSE(o.closeT);
}

// ---- clicks ----

struct ClickCase
{
    const char* name;
    double held;   // s between press and release
    double moveBy; // pt the pointer moves while held
    bool wantClick;
};

void PrintTo(const ClickCase& c, std::ostream* os)
{
    *os << c.name;
}

class Click : public testing::TestWithParam<ClickCase>
{
};

TEST_P(Click, OpensOnReleaseOnlyWhenShortAndStill)
{
    const ClickCase& c = GetParam();
    // right after the notch let go: clicks still count
    HoverIntent intent({.refractoryUntil = 1e9});
    Path p = line({756, 12}, {756 + c.moveBy, 12}, 0, c.held, true);
    p.front().down = true;
    p.back().button = false;
    const HoverIntentOutcome o = replay(intent, screen(), p, c.held + 0.5);
    EXPECT_EQ(o.kind == OpenKind::click, c.wantClick);
    EXPECT_NE(o.kind, OpenKind::dwell); // the refractory time still blocks a dwell
}

INSTANTIATE_TEST_SUITE_P(HoverIntent, Click,
                         testing::Values(ClickCase{"tap", 0.1, 0, true},
                                         ClickCase{"just_under_280ms", 0.275, 0, true},
                                         ClickCase{"held_300ms", 0.3, 0, false},
                                         ClickCase{"moved_4pt", 0.1, 4, true},
                                         ClickCase{"moved_5pt", 0.1, 5, false}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(HoverIntent, AClickOnTheAlertBandIsTheBands)
{
    HoverGeometry g = screen();
    g.notch.setHeight(88);
    g.alertFloor = 38;
    Path p = line({756, 60}, {756, 60}, 0, 0.1, true);
    p.front().down = true;
    p.back().button = false;
    EXPECT_FALSE(replay(g, p, 0.2).openT);
}

// ---- file drags ----

struct FileCase
{
    const char* name;
    double below; // pt under the notch's bottom edge
    bool opens;
};

void PrintTo(const FileCase& c, std::ostream* os)
{
    *os << c.name;
}

class FileDrag : public testing::TestWithParam<FileCase>
{
};

TEST_P(FileDrag, FieldFollowsTheDistanceAndCapturesInside60)
{
    const FileCase& c = GetParam();
    HoverIntent intent;
    const PointerSample s{800, 32 + c.below, 5, 0, true, true, false};
    const HoverDecision d = intent.feed(s, 5, screen());
    const double k = c.below < 220 ? std::pow(1 - c.below / 220, 2) : 0;
    EXPECT_NEAR(d.fileK, k, 1e-12);
    EXPECT_NEAR(d.droplet, k, 1e-12);
    EXPECT_NEAR(d.proximity, k, 1e-12);
    EXPECT_EQ(d.open == OpenKind::drag, c.opens);
    if (c.below <= 60)
        EXPECT_DOUBLE_EQ(d.inhale, 1);
    else if (c.below < 140)
        EXPECT_GT(d.inhale, 0);
    else
        EXPECT_EQ(d.inhale, 0);
    if (c.below < 220)
        EXPECT_EQ(d.dropletX, 800);
    else
        EXPECT_FALSE(d.dropletX);
}

INSTANTIATE_TEST_SUITE_P(
    HoverIntent, FileDrag,
    testing::Values(FileCase{"beyond_220", 230, false}, FileCase{"at_219", 219, false},
                    FileCase{"at_130", 130, false}, FileCase{"at_60_not_yet", 60, false},
                    FileCase{"at_59_captured", 59, true}, FileCase{"touching", 0, true}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(HoverIntent, AFileUnderTheOpenPanelTethersWithoutClosing)
{
    // 50 pt under the open panel's bottom edge, held there for a second
    Path p = line({800, 202}, {800, 202}, 0, 1, true, true);
    const HoverIntentOutcome o = replay(screen(true), p, 1.2);
    EXPECT_FALSE(o.closeT);
    const HoverDecision& d = o.all.back();
    EXPECT_NEAR(d.fileK, 1 - 50.0 / 80, 1e-12);
    EXPECT_NEAR(d.droplet, d.fileK * 0.5, 1e-12);
    EXPECT_GT(d.tether, 0);
    EXPECT_LT(d.tether, 40);
    EXPECT_DOUBLE_EQ(d.inhale, 1);
}

// ---- pinned ----

TEST(HoverIntent, PinnedDecidesNothingAndRecordsNothing)
{
    HoverIntent intent;
    HoverGeometry g = screen(true);
    g.pinned = true;
    for (const PointerSample& s : line({756, 400}, {756, 14}, 0, 0.5, false, true))
        EXPECT_EQ(intent.feed(s, s.t, g), HoverDecision{});
    EXPECT_EQ(intent.filled(), 0);
    EXPECT_EQ(intent.lastEventT(), -1);
    EXPECT_EQ(intent.charge(), 0);
}

// ---- tuning and time ----

class HoverTuning : public testing::Test
{
protected:
    void SetUp() override { Defaults::useInMemoryDomain(); }
    void TearDown() override
    {
        for (const char* key : {"hover.tau", "hover.g0", "hover.s0"})
            Defaults::standard().remove(QString::fromLatin1(key));
        MT::Hover::reload();
    }

    // The charge after a pointer rests 0.1 s in the notch, sampled at 120 Hz.
    static double chargeAfterRest()
    {
        HoverIntent intent;
        HoverGeometry g = screen();
        g.openDelay = 1; // keep the dwell away
        for (const PointerSample& s : line({756, 14}, {756, 14}, 0, 0.1))
            intent.feed(s, s.t, g);
        return intent.charge();
    }
};

TEST_F(HoverTuning, TheIntegratorReadsTauAndG0FromSettings)
{
    MT::Hover::reload();
    // the first sample at 0 sets the gains; the charge grows from there
    const double d = 0.1;
    const double defaults = 12 * 0.15 * (1 - std::exp(-d / 0.15));
    EXPECT_NEAR(chargeAfterRest(), defaults, 1e-3);

    Defaults::standard().set(QStringLiteral("hover.tau"), 0.25);
    Defaults::standard().set(QStringLiteral("hover.g0"), 20.0);
    MT::Hover::reload();
    const double tuned = 20 * 0.25 * (1 - std::exp(-d / 0.25));
    EXPECT_NEAR(chargeAfterRest(), tuned, 1e-3);
}

TEST_F(HoverTuning, S0DampsTheMovingGain)
{
    // a pointer moving sideways at 200 pt/s inside the zone
    auto movingGain = [] {
        HoverIntent intent;
        for (const PointerSample& s : line({700, 14}, {720, 14}, 0, 0.1))
            intent.feed(s, s.t, screen());
        return intent.movingGain();
    };
    MT::Hover::reload();
    EXPECT_NEAR(movingGain(), 12 * std::exp(-200.0 / 250), 0.05);
    Defaults::standard().set(QStringLiteral("hover.s0"), 400.0);
    MT::Hover::reload();
    EXPECT_NEAR(movingGain(), 12 * std::exp(-200.0 / 400), 0.05);
}

TEST(PointerSample, StampedTakesTheMediaClockAtTheCall)
{
    const double before = Clock::now();
    const PointerSample s = PointerSample::stamped({10, 20}, -3, true, false, true);
    const double after = Clock::now();
    EXPECT_GE(s.t, before);
    EXPECT_LE(s.t, after);
    EXPECT_EQ(s.point(), QPointF(10, 20));
    EXPECT_EQ(s.dy, -3);
}

} // namespace
