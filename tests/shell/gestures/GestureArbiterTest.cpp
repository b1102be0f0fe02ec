#include "shell/gestures/GestureArbiter.h"

#include "TestPrint.h"
#include "platform/TrackpadIntake.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

using Tab = NotchState::Tab;

GestureContext closedNotch()
{
    GestureContext c;
    c.mediaZone = QRectF(88, 40, 300, 140);
    c.artRect = QRectF(88, 48, 80, 80);
    return c;
}

GestureContext openNotch()
{
    GestureContext c = closedNotch();
    c.state = 2;
    return c;
}

// A fresh hover open whose camera strip may still be adopted.
GestureContext freshOpen()
{
    GestureContext c = openNotch();
    c.adoptable = true;
    c.stripRect = QRectF(217.5, 0, 205, 38);
    return c;
}

ScrollSample at(GesturePhase phase, double t, QPointF p, QPointF d = {}, bool option = false)
{
    return {.phase = phase,
            .dx = d.x(),
            .dy = d.y(),
            .precise = true,
            .t = t,
            .location = p,
            .option = option};
}

struct Outcome
{
    GestureOwner owner = GestureOwner::none;
    bool adopted = false;
    bool consumed = false; // some output swallowed an event
};

// may-begin, began and four changes of d, 8 ms apart, then the lift.
Outcome swipe(const GestureContext& c, QPointF p, QPointF d, bool option = false)
{
    GestureArbiter a;
    Outcome o;
    const auto feed = [&](const ScrollSample& s) {
        const ArbiterOutput out = a.scroll(s, c);
        o.adopted = o.adopted || out.adopted;
        o.consumed = o.consumed || out.disposition == Disposition::consume;
    };
    feed(at(GesturePhase::mayBegin, 0, p));
    for (int i = 0; i < 5; ++i)
        feed(at(i == 0 ? GesturePhase::began : GesturePhase::changed, 0.008 * (i + 1), p, d,
                option));
    feed(at(GesturePhase::ended, 0.048, p));
    o.owner = a.owner;
    return o;
}

struct OwnerCase
{
    const char* name;
    GestureContext context;
    QPointF start;
    QPointF d;
    bool option = false;
    GestureOwner want;
    bool adopted = false;
};

GestureContext without(GestureContext c, bool track, bool stage)
{
    c.hasTrack = track;
    c.stageBusy = stage;
    return c;
}

GestureContext tallShelf(bool atTop, bool scrollable, bool atBottom)
{
    GestureContext c = openNotch();
    c.tab = Tab::shelf;
    c.tall = true;
    c.gridAtTop = atTop;
    c.gridScrollable = scrollable;
    c.gridAtBottom = atBottom;
    return c;
}

GestureContext withTrack(GestureContext c)
{
    c.hasTrack = true;
    return c;
}

// clang-format off
const OwnerCase kOwners[] = {
    {.name = "closed_sideways_cycles_the_stage_with_only_notices", .context = without(closedNotch(), false, true),
     .start = {320, 16}, .d = {3, 0}, .want = GestureOwner::stage},
    {.name = "closed_sideways_passes_with_neither", .context = without(closedNotch(), false, false),
     .start = {320, 16}, .d = {3, 0}, .want = GestureOwner::passThrough},
    {.name = "closed_sideways_skips_before_the_stage", .context = without(closedNotch(), true, true),
     .start = {320, 16}, .d = {3, 0}, .want = GestureOwner::skip},
    {.name = "closed_vertical_just_inside_the_right_end_is_the_rail", .context = closedNotch(),
     .start = {406.5, 16}, .d = {0, 3}, .want = GestureOwner::rail},
    {.name = "open_home_sideways_off_the_hero_pages_without_a_track", .context = openNotch(),
     .start = {228, 88}, .d = {-3, 0}, .want = GestureOwner::pager},
    {.name = "shelf_tall_downward_with_the_grid_at_its_top_is_the_rail", .context = tallShelf(true, true, false),
     .start = {320, 100}, .d = {0, 3}, .want = GestureOwner::rail},
    {.name = "shelf_tall_downward_with_the_grid_scrolled_passes", .context = tallShelf(false, true, false),
     .start = {320, 100}, .d = {0, 3}, .want = GestureOwner::passThrough},
    {.name = "shelf_tall_upward_at_the_bottom_is_the_rail", .context = tallShelf(false, true, true),
     .start = {320, 100}, .d = {0, -3}, .want = GestureOwner::rail},
    {.name = "shelf_regular_vertical_is_the_rail_even_mid_scroll", .context = [] { auto c = tallShelf(false, true, false); c.tall = false; return c; }(),
     .start = {320, 100}, .d = {0, 3}, .want = GestureOwner::rail},
    {.name = "strip_adopts_a_sideways_swipe_as_the_skip", .context = withTrack(freshOpen()),
     .start = {320, 16}, .d = {3, 0}, .want = GestureOwner::skip, .adopted = true},
    {.name = "strip_pages_without_a_track_and_adopts_nothing", .context = freshOpen(),
     .start = {320, 16}, .d = {3, 0}, .want = GestureOwner::pager},
    {.name = "strip_right_of_the_camera_adopts_the_volume", .context = freshOpen(),
     .start = {410, 16}, .d = {0, -3}, .want = GestureOwner::volume, .adopted = true},
    {.name = "strip_option_adopts_the_volume", .context = freshOpen(),
     .start = {320, 16}, .d = {0, -3}, .option = true, .want = GestureOwner::volume, .adopted = true},
    {.name = "strip_centre_vertical_follows_the_tab_unadopted", .context = freshOpen(),
     .start = {320, 16}, .d = {0, -3}, .want = GestureOwner::rail},
    {.name = "adoption_needs_the_open_notch", .context = [] { auto c = freshOpen(); c.state = 0; return c; }(),
     .start = {320, 16}, .d = {3, 0}, .want = GestureOwner::passThrough},
    {.name = "a_stale_open_is_not_adopted", .context = [] { auto c = withTrack(freshOpen()); c.adoptable = false; return c; }(),
     .start = {320, 16}, .d = {3, 0}, .want = GestureOwner::pager},
};
// clang-format on

void PrintTo(const OwnerCase& c, std::ostream* os)
{
    *os << c.name;
}

class Ownership : public testing::TestWithParam<OwnerCase>
{
};

TEST_P(Ownership, OneOwnerPerGesture)
{
    const OwnerCase& c = GetParam();
    const Outcome o = swipe(c.context, c.start, c.d, c.option);
    EXPECT_EQ(toRaw(o.owner), toRaw(c.want));
    EXPECT_EQ(o.adopted, c.adopted);
    // Only the notch's own owners swallow events; the content gets the rest.
    EXPECT_EQ(o.consumed, isOurs(c.want));
}

INSTANTIATE_TEST_SUITE_P(GestureArbiter, Ownership, testing::ValuesIn(kOwners),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(GestureArbiter, CancelledGestureTellsItsOwnerAndCommits)
{
    GestureArbiter a;
    a.scroll(at(GesturePhase::began, 0, {320, 16}, {0, 8}), closedNotch());
    const ArbiterOutput out =
        a.scroll(at(GesturePhase::cancelled, 0.008, {320, 16}), closedNotch());
    ASSERT_TRUE(out.event);
    EXPECT_EQ(*out.event, OwnerEvent(OwnerEvents::Cancelled{GestureOwner::rail}));
    EXPECT_EQ(out.disposition, Disposition::consume);
    EXPECT_EQ(out.touch, std::optional<bool>(false));
    EXPECT_TRUE(a.committed);
}

TEST(GestureArbiter, LockedChangesCarryTheirOwnDeltas)
{
    GestureArbiter a;
    const ArbiterOutput began =
        a.scroll(at(GesturePhase::began, 0, {320, 16}, {0, 8}), closedNotch());
    EXPECT_EQ(*began.event, OwnerEvent(OwnerEvents::Began{GestureOwner::rail, 0, 8}));
    const ArbiterOutput next =
        a.scroll(at(GesturePhase::changed, 0.008, {320, 16}, {1, 2}), closedNotch());
    EXPECT_EQ(*next.event, OwnerEvent(OwnerEvents::Changed{GestureOwner::rail, 1, 2}));
}

TEST(GestureArbiter, StrayEventsAndWheelsPassUntouched)
{
    GestureArbiter a;
    EXPECT_EQ(a.scroll(at(GesturePhase::changed, 0, {320, 16}, {0, 20}), closedNotch()).disposition,
              Disposition::pass);
    EXPECT_EQ(a.scroll(at(GesturePhase::ended, 0, {320, 16}), closedNotch()).disposition,
              Disposition::pass);
    ScrollSample wheel = at(GesturePhase::began, 0, {320, 16}, {0, 1});
    wheel.precise = false;
    EXPECT_EQ(a.scroll(wheel, closedNotch()).disposition, Disposition::pass);
    EXPECT_FALSE(a.active);
    EXPECT_EQ(a.owner, GestureOwner::none);
}

TEST(GestureArbiter, BusyWhileAGestureOfOursRuns)
{
    GestureArbiter a;
    EXPECT_FALSE(a.busy());
    a.scroll(at(GesturePhase::mayBegin, 0, {320, 16}), closedNotch());
    EXPECT_TRUE(a.busy()) << "fingers resting";
    a.scroll(at(GesturePhase::began, 0.008, {320, 16}, {0, 1}), closedNotch());
    EXPECT_TRUE(a.busy()) << "undecided";
    a.scroll(at(GesturePhase::ended, 0.016, {320, 16}), closedNotch());
    EXPECT_FALSE(a.busy()) << "let through";

    a.pinch(PinchKind::magnify, GesturePhase::began, 0.1, {320, 16}, closedNotch());
    EXPECT_TRUE(a.busy());
    a.pinch(PinchKind::magnify, GesturePhase::ended, 0, {320, 16}, closedNotch());
    EXPECT_FALSE(a.busy());
    a.forceActive = true;
    EXPECT_TRUE(a.busy());
}

TEST(GestureArbiter, RotationOffTheArtOrWithoutAScrubbableTrackPasses)
{
    struct Case
    {
        const char* name;
        GestureContext context;
        QPointF p;
    };
    GestureContext noScrub = openNotch();
    noScrub.canScrub = false;
    GestureContext scrub = openNotch();
    scrub.canScrub = true;
    GestureContext onShelf = scrub;
    onShelf.tab = Tab::shelf;
    const Case cases[] = {
        {"off_the_art", scrub, {300, 88}},
        {"no_scrub", noScrub, {128, 88}},
        {"shelf_tab", onShelf, {128, 88}},
        {"closed",
         [&] {
             auto c = scrub;
             c.state = 0;
             return c;
         }(),
         {128, 88}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GestureArbiter a;
        const PinchOutput out = a.pinch(PinchKind::rotate, GesturePhase::began, 7, c.p, c.context);
        EXPECT_EQ(out.disposition, Disposition::pass);
        EXPECT_FALSE(out.event);
        EXPECT_EQ(a.pinchOwner, GestureOwner::passThrough);
        const PinchOutput later =
            a.pinch(PinchKind::rotate, GesturePhase::changed, 7, c.p, c.context);
        EXPECT_EQ(later.disposition, Disposition::pass);
        a.pinch(PinchKind::rotate, GesturePhase::ended, 0, c.p, c.context);
        EXPECT_EQ(a.pinchOwner, GestureOwner::none) << "the owner lives with its streams";
    }
}

TEST(GestureArbiter, PinchOwnerOutlivesOneOfItsStreams)
{
    GestureArbiter a;
    a.pinch(PinchKind::magnify, GesturePhase::began, 0.07, {320, 16}, closedNotch());
    a.pinch(PinchKind::rotate, GesturePhase::began, 1, {320, 16}, closedNotch());
    const PinchOutput rotEnd =
        a.pinch(PinchKind::rotate, GesturePhase::ended, 0, {320, 16}, closedNotch());
    EXPECT_EQ(rotEnd.disposition, Disposition::consume);
    EXPECT_EQ(a.pinchOwner, GestureOwner::rail);
    const PinchOutput magEnd =
        a.pinch(PinchKind::magnify, GesturePhase::ended, 0, {320, 16}, closedNotch());
    ASSERT_TRUE(magEnd.event);
    EXPECT_EQ(*magEnd.event, (PinchEvent{PinchKind::magnify, GesturePhase::ended, 0.07}));
    EXPECT_EQ(a.pinchOwner, GestureOwner::none);
}

TEST(GestureArbiter, ForceQ)
{
    EXPECT_EQ(GestureArbiter::forceQ(0.9, 0, 0), 0);
    EXPECT_EQ(GestureArbiter::forceQ(0.1, 2, 0), 1);
    EXPECT_DOUBLE_EQ(GestureArbiter::forceQ(0.5, 1, 0), std::pow(0.5, 0.7));
    EXPECT_DOUBLE_EQ(GestureArbiter::forceQ(0.5, 1, 0.5), std::pow(0.75, 0.7));
    EXPECT_DOUBLE_EQ(GestureArbiter::forceQ(0.5, 1, -3), std::pow(0.5, 0.7));
    EXPECT_EQ(GestureArbiter::forceQ(7, 1, 0), 1);
}

TEST(GestureTypes, PhaseBitsAreTestedInOrder)
{
    using namespace Trackpad::PhaseBit;
    EXPECT_EQ(gesturePhaseFromBits(0), GesturePhase::none);
    EXPECT_EQ(gesturePhaseFromBits(mayBegin | began), GesturePhase::mayBegin);
    EXPECT_EQ(gesturePhaseFromBits(began | changed), GesturePhase::began);
    EXPECT_EQ(gesturePhaseFromBits(stationary | changed), GesturePhase::changed);
    EXPECT_EQ(gesturePhaseFromBits(ended | cancelled), GesturePhase::ended);
    EXPECT_EQ(gesturePhaseFromBits(cancelled), GesturePhase::cancelled);
    EXPECT_EQ(gesturePhaseFromBits(0x40), GesturePhase::none);
}

TEST(GestureTypes, OwnerRawValuesAreExactlyTheCaseNames)
{
    EXPECT_EQ(gestureOwnerFromRaw(QStringLiteral("passThrough")), GestureOwner::passThrough);
    EXPECT_EQ(gestureOwnerFromRaw(QStringLiteral("stage")), GestureOwner::stage);
    EXPECT_EQ(gestureOwnerFromRaw(QStringLiteral("PassThrough")), std::nullopt);
    EXPECT_EQ(gestureOwnerFromRaw(QString()), std::nullopt);
    EXPECT_FALSE(isOurs(GestureOwner::passThrough));
    EXPECT_TRUE(isOurs(GestureOwner::pressure));
}

TEST(VelocityEMA, SeedsFromTheFirstIntervalAndSmoothsAfter)
{
    VelocityEMA v;
    v.add(0, 10, 1.0);
    EXPECT_FALSE(v.seeded) << "one sample has no interval";
    v.add(0, 10, 1.001); // a 1 ms interval counts as 4 ms when seeding
    EXPECT_DOUBLE_EQ(v.v.y(), 2500);
    v.add(0, 0, 1.011);
    EXPECT_DOUBLE_EQ(v.v.y(), 0.65 * 2500);
    EXPECT_EQ(v.lastMoveT, std::optional<double>(1.001));
}

} // namespace
