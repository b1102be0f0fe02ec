#include "shell/NotchController.h"

#include "TestPrint.h"
#include "base/Defaults.h"
#include "fakes/ControllerRig.h"
#include "fakes/FakePointerWatch.h"
#include "fakes/FakeWindowList.h"
#include "fakes/FakeWorkQueue.h"
#include "light/AmbientConductor.h"
#include "media/NowPlaying.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "platform/dbus/SessionEvents.h"
#include "shell/ActivityRules.h"
#include "shell/Displays.h"
#include "shell/HoverCommit.h"
#include "shell/NotchPanel.h"
#include "shell/NotchRootView.h"
#include "shell/PanelRects.h"
#include "shell/PanelVisibility.h"
#include "shell/gestures/GestureHub.h"
#include "support/Until.h"
#include "ui/Porcelain.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// This binary runs at four times slow motion, read once by the motion tokens.
const bool kSlowmo = [] {
    qputenv("BRISEL_SLOWMO", "4");
    return true;
}();

using Activity = NotchState::Activity;
using FO = DisplayPrefs::FullscreenOpen;

// A controller on a fake desktop: its clock, queue, window list and pointer.
struct NotchControllerRig : ControllerRig
{
    using ControllerRig::ControllerRig;

    HoverGeometry geometry() const { return *c->geometry(); }
    QRectF screen() const { return ScreenFacts::info(c->screen()).frame; }
    void coverScreen() { windows.list = {{.bounds = screen()}}; }

    // One decision to open, as the intent hands it over.
    void open(OpenKind kind)
    {
        HoverDecision d;
        d.open = kind;
        d.speed = 300;
        d.atX = geometry().panel.center().x();
        c->apply(d, geometry());
    }
};

class NotchControllerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kSlowmo);
        DisplayPrefs::setFullscreen(FO::hidden);
        Defaults::standard().set(QStringLiteral("peekOnTrackChange"), QVariant());
    }
};

// ---- hover commit ----

TEST_F(NotchControllerTest, FullScreenLetsThroughOnlyWhatThePreferenceAllows)
{
    struct Case
    {
        FO pref;
        OpenKind kind;
        bool opens;
    };
    const Case cases[] = {
        {FO::hover, OpenKind::dwell, true},   {FO::hover, OpenKind::push, true},
        {FO::hover, OpenKind::drag, true},    {FO::hover, OpenKind::click, true},
        {FO::push, OpenKind::dwell, false},   {FO::push, OpenKind::push, true},
        {FO::push, OpenKind::drag, false},    {FO::push, OpenKind::click, true},
        {FO::hidden, OpenKind::dwell, false}, {FO::hidden, OpenKind::push, false},
        {FO::hidden, OpenKind::drag, false},  {FO::hidden, OpenKind::click, true},
        {FO::never, OpenKind::dwell, false},  {FO::never, OpenKind::push, false},
        {FO::never, OpenKind::drag, false},   {FO::never, OpenKind::click, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(qPrintable(DisplayPrefs::toRaw(k.pref) + u' ' + toRaw(k.kind)));
        DisplayPrefs::setFullscreen(k.pref);
        NotchControllerRig rig;
        rig.coverScreen();
        rig.c->visibility().setFullscreen(true);
        rig.c->intent() = HoverIntent({.charge = 0.8});
        rig.open(k.kind);
        EXPECT_EQ(rig.c->state().expanded(), k.opens);
        if (!k.opens) {
            EXPECT_EQ(rig.c->intent().charge(), 0);
        }
    }
}

TEST_F(NotchControllerTest, OpeningLooksAgainWhetherAFullScreenWindowCovers)
{
    NotchControllerRig rig;
    rig.coverScreen();
    rig.open(OpenKind::dwell);
    EXPECT_FALSE(rig.c->state().expanded()) << "the check before the open finds the window";
    EXPECT_TRUE(rig.c->visibility().fullscreen());

    // the same window a pixel off the screen's edges still covers it; 2 pt off does not
    rig.windows.list = {{.bounds = rig.screen().adjusted(1, 0, 0, -1)}};
    EXPECT_TRUE(rig.c->visibility().fullscreenCovers());
    rig.windows.list = {{.bounds = rig.screen().adjusted(2, 0, 0, 0)}};
    EXPECT_FALSE(rig.c->visibility().fullscreenCovers());
    // above the normal layer only the front application's window counts
    rig.windows.list = {{.layer = WindowList::aboveLayer, .bounds = rig.screen(), .ownerPID = 42}};
    EXPECT_FALSE(rig.c->visibility().fullscreenCovers());
    rig.windows.front = 42;
    EXPECT_TRUE(rig.c->visibility().fullscreenCovers());
    rig.windows.list.front().layer = WindowList::panelLayer;
    EXPECT_FALSE(rig.c->visibility().fullscreenCovers()) << "not at or above the notch's own level";

    rig.windows.list.clear();
    rig.open(OpenKind::dwell);
    EXPECT_TRUE(rig.c->state().expanded());
    EXPECT_FALSE(rig.c->visibility().fullscreen());
}

TEST_F(NotchControllerTest, HoverPreferenceSkipsTheCoveringCheck)
{
    DisplayPrefs::setFullscreen(FO::hover);
    NotchControllerRig rig;
    rig.coverScreen();
    const int before = rig.windows.reads;
    rig.open(OpenKind::dwell);
    EXPECT_TRUE(rig.c->state().expanded());
    EXPECT_EQ(rig.windows.reads, before);
}

TEST_F(NotchControllerTest, AHeldButtonRefusesDwellAndPushButNotDragOrClick)
{
    for (const OpenKind kind : {OpenKind::dwell, OpenKind::push, OpenKind::drag, OpenKind::click}) {
        SCOPED_TRACE(qPrintable(toRaw(kind)));
        NotchControllerRig rig;
        rig.pointer->buttons = Qt::LeftButton;
        rig.c->intent() = HoverIntent({.charge = 0.9, .slowSince = 99.0});
        rig.open(kind);
        const bool refused = kind == OpenKind::dwell || kind == OpenKind::push;
        EXPECT_EQ(rig.c->state().expanded(), !refused);
        if (refused) {
            EXPECT_EQ(rig.c->intent().charge(), 0);
            EXPECT_FALSE(rig.c->intent().slowSince());
        }
    }
}

TEST_F(NotchControllerTest, AMenuOnScreenSwallowsEveryOpenButAFileDrag)
{
    for (const OpenKind kind : {OpenKind::dwell, OpenKind::push, OpenKind::drag, OpenKind::click}) {
        SCOPED_TRACE(qPrintable(toRaw(kind)));
        NotchControllerRig rig;
        rig.windows.menu = true;
        rig.open(kind);
        EXPECT_EQ(rig.c->state().expanded(), kind == OpenKind::drag);
        EXPECT_EQ(rig.c->state().tab() == NotchState::Tab::shelf, kind == OpenKind::drag);
    }
}

TEST_F(NotchControllerTest, ADwellOpensAndLettingGoClosesWarm)
{
    NotchControllerRig rig;
    rig.open(OpenKind::dwell);
    ASSERT_TRUE(rig.c->state().expanded());
    EXPECT_EQ(rig.c->hoverOpenAt(), 100);
    EXPECT_FALSE(rig.c->motion().contentAsleep());
    EXPECT_TRUE(rig.c->inFlight());

    HoverDecision away;
    away.stay = false;
    away.exitSpeed = 900;
    away.exitVX = 150; // exactly 150 pt/s leaves straight up
    rig.c->apply(away, rig.geometry());
    EXPECT_FALSE(rig.c->state().expanded());
    EXPECT_FALSE(rig.c->hoverOpenAt());
    EXPECT_EQ(rig.c->motion().side(), 0);
    EXPECT_TRUE(rig.c->state().warm());
    EXPECT_TRUE(rig.c->warmPending());
}

TEST_F(NotchControllerTest, APinnedNotchIsNotClosedByHover)
{
    NotchControllerRig rig;
    rig.c->pinOpen(QStringLiteral("test"));
    EXPECT_TRUE(rig.c->state().expanded());
    EXPECT_TRUE(rig.geometry().pinned);
    rig.c->unpin(QStringLiteral("test"));
    EXPECT_FALSE(rig.geometry().pinned);
}

TEST_F(NotchControllerTest, WorkAfterTheFirstFrameWaitsForItsPaintAndRunsInOrder)
{
    NotchControllerRig rig;
    ASSERT_TRUE(rig.c->panel().isVisible());
    std::vector<int> ran;
    rig.c->afterFirstFrame([&ran] { ran.push_back(1); });
    rig.c->afterFirstFrame([&ran] { ran.push_back(2); });
    rig.queue.advance(1);
    EXPECT_TRUE(ran.empty());
    // the open content mounts after that frame too, and the layer that holds it
    EXPECT_FALSE(rig.c->state().warm());
    EXPECT_FALSE(rig.c->root().contentMounted());

    // the window system's paint comes from the event loop
    until(
        [&] {
            rig.queue.advance(0);
            return !ran.empty();
        },
        5000);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_TRUE(rig.c->state().warm());
    EXPECT_TRUE(rig.c->root().contentMounted());

    // once the frame is past, a step waits one turn only
    rig.c->afterFirstFrame([&ran] { ran.push_back(3); });
    EXPECT_EQ(ran.size(), 2u);
    rig.queue.advance(0);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST_F(NotchControllerTest, APanelTakenDownBeforeItsFirstFrameHoldsNoWorkBack)
{
    NotchControllerRig rig;
    bool ran = false;
    rig.c->afterFirstFrame([&ran] { ran = true; });
    rig.c->panel().orderOut();
    rig.queue.advance(0);
    EXPECT_TRUE(ran);
}

TEST_F(NotchControllerTest, TheWarmContentStaysWhileThePointerIsNear)
{
    NotchControllerRig rig;
    rig.c->warmUp();
    ASSERT_TRUE(rig.c->state().warm());
    EXPECT_TRUE(rig.c->motion().contentAsleep());

    // 100 pt beside the resting notch: looked at again every 20 s, kept
    const QRectF notch = rig.geometry().notch;
    rig.pointer->at = QPointF(notch.right() + 100, notch.center().y());
    rig.queue.advance(60.5);
    EXPECT_TRUE(rig.c->state().warm());

    rig.pointer->at = QPointF(notch.center().x(), notch.bottom() + 400);
    rig.queue.advance(20.5);
    EXPECT_FALSE(rig.c->state().warm());
}

TEST_F(NotchControllerTest, AWakeInThePastFeedsTheIntentOnTheNextTurn)
{
    NotchControllerRig rig;
    HoverDecision d;
    d.wake = 50.0;
    rig.c->apply(d, rig.geometry());
    EXPECT_TRUE(rig.c->inFlight());
    rig.queue.advance(0);
    EXPECT_FALSE(rig.c->inFlight()) << "the wake ran and the fresh decision asked for none";
}

TEST_F(NotchControllerTest, WritesAxisTargetsOnlyPastTheirThresholds)
{
    NotchControllerRig rig;
    HoverDecision d;
    d.hint = 0.5;
    rig.c->apply(d, rig.geometry());
    EXPECT_DOUBLE_EQ(rig.c->motion().swell().target, 0.5);
    d.hint = 0.503; // below 0.004: the spring is not kicked again
    rig.c->apply(d, rig.geometry());
    EXPECT_DOUBLE_EQ(rig.c->motion().swell().target, 0.5);
    d.hint = 0;
    rig.c->apply(d, rig.geometry());
    EXPECT_DOUBLE_EQ(rig.c->motion().swell().target, 0);
}

// ---- visibility ----

TEST_F(NotchControllerTest, TheLightRunsOnlyWhileTheNotchCanBeSeen)
{
    SessionEvents session{QDBusConnection(QStringLiteral("none")),
                          QDBusConnection(QStringLiteral("none"))};
    NotchControllerRig rig(&session);
    EXPECT_TRUE(rig.c->conductor().visible());
    emit session.aboutToSleep();
    EXPECT_FALSE(rig.c->conductor().visible());
    emit session.woke();
    EXPECT_TRUE(rig.c->conductor().visible());
    emit session.screensSlept();
    EXPECT_FALSE(rig.c->conductor().visible());
    emit session.screensWoke();
    EXPECT_TRUE(rig.c->conductor().visible());

    // a window comes forward full screen: noticed at once, and again 0.6 s later
    rig.coverScreen();
    rig.windows.push();
    EXPECT_TRUE(rig.c->visibility().fullscreen());
    EXPECT_FALSE(rig.c->conductor().visible());
    rig.windows.list.clear();
    rig.queue.advance(0.7);
    EXPECT_FALSE(rig.c->visibility().fullscreen());
    EXPECT_TRUE(rig.c->conductor().visible());
}

// The pointer leaves the open notch's window. Where the watch goes on
// reporting, its reports drive the hover as before; where it reports nothing
// newer and still has the pointer over the panel (a native window of a
// Wayland compositor took it), the leave counts as a move away.
TEST_F(NotchControllerTest, LeavingClosesOnlyWhenTheWatchSeesNothingNewer)
{
    struct Case
    {
        const char* name;
        bool watchReportsBack; // a newer report brings the pointer back over the panel
        bool closes;
    };
    const Case cases[] = {{"watch_silent", false, true}, {"watch_reports_newer", true, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        NotchControllerRig rig;
        rig.open(OpenKind::dwell);
        ASSERT_TRUE(rig.c->state().expanded());
        const QPointF inside = rig.geometry().notch.center();
        rig.pointer->move(inside);
        rig.queue.advance(0.5);
        ASSERT_TRUE(rig.c->state().expanded());
        PointerEvent left;
        left.kind = PointerEvent::Kind::exited;
        left.global = inside;
        left.time = rig.queue.now;
        rig.c->handle(left, true);
        if (k.watchReportsBack)
            rig.pointer->move(inside + QPointF(4, 0));
        rig.queue.advance(1);
        EXPECT_EQ(rig.c->state().expanded(), !k.closes);
    }
}

// ---- panel geometry ----

TEST(PanelRects, SizesOfTheOpenPanel)
{
    const double nH = 32;
    const QSizeF deck = PanelRects::openSize(0, 0, nH);
    const QSizeF card = PanelRects::openSize(1, 0, nH);
    EXPECT_EQ(PanelRects::panelSize(deck, deck, 0, false), QSizeF(520, 152));
    EXPECT_EQ(PanelRects::panelSize(card, card, 0, false), QSizeF(400, nH + 52));
    EXPECT_EQ(PanelRects::panelSize(deck, deck, 1, false), QSizeF(520, 152 + 176));
    // in a change, the larger of the two until the springs land
    EXPECT_EQ(PanelRects::panelSize(card, deck, 0, false), QSizeF(520, 152));
    const QSizeF porcelain = PanelRects::panelSize(deck, deck, 0, true);
    EXPECT_DOUBLE_EQ(porcelain.width(), 442);
    EXPECT_DOUBLE_EQ(porcelain.height(), 129.2);
}

// The window that covers only what the notch reaches grows before its shape
// does and comes down only at rest: no frame of an animation resizes it.
TEST(PanelRects, TheCoverGrowsAtOnceAndShrinksOnlyAtRest)
{
    const QRect closed(200, 0, 240, 40);
    const QRect band(150, 0, 340, 110);
    const QRect whole(0, 0, 640, 384);
    struct Case
    {
        const char* name;
        QRect current;
        QRect wanted;
        bool resting;
        QRect want;
    };
    const Case cases[] = {
        {"grows_while_moving", closed, band, false, band},
        {"grows_at_rest", closed, whole, true, whole},
        {"stays_while_shrinking", whole, closed, false, whole},
        {"comes_down_at_rest", whole, closed, true, closed},
        {"takes_in_both_when_moving_aside", QRect(0, 0, 100, 40), QRect(300, 0, 100, 60), false,
         QRect(0, 0, 400, 60)},
        {"a_first_cover_is_the_wanted_one", QRect(), closed, false, closed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PanelRects::nextCover(c.current, c.wanted, c.resting), c.want);
    }
}

TEST_F(NotchControllerTest, TheClosedNotchTakesClicksOnlyWithinItsHeight)
{
    NotchControllerRig rig;
    const QRectF live = *rig.c->liveShapeRect();
    const HoverGeometry g = rig.geometry();
    EXPECT_DOUBLE_EQ(live.top(), g.top - 6);
    EXPECT_DOUBLE_EQ(live.bottom(), g.top + rig.c->state().notchSize().height());
    rig.c->updateHit(g.notch.center());
    EXPECT_TRUE(rig.c->takesMouse());
    rig.c->updateHit(QPointF(g.notch.center().x(), g.top + 60));
    EXPECT_FALSE(rig.c->takesMouse());
}

TEST(HoverCommit, SideThrowAndOrder)
{
    EXPECT_EQ(HoverCommit::side(QPointF(151, 0)), 1);
    EXPECT_EQ(HoverCommit::side(QPointF(-151, 0)), -1);
    EXPECT_EQ(HoverCommit::side(QPointF(150, 0)), 0);
    EXPECT_EQ(HoverCommit::side(QPointF(300, 200)), 0) << "|dy| × 1.5 ≥ |dx|";
    EXPECT_EQ(HoverCommit::throwX(200), 0);
    EXPECT_EQ(HoverCommit::throwX(2400), 1);
    EXPECT_EQ(HoverCommit::order(OpenKind::push, {}), NotchMotion::Order::stretch);
    EXPECT_EQ(HoverCommit::order(OpenKind::click, {}), NotchMotion::Order::drip);
    // screen y grows downwards: a rising approach has a negative y
    EXPECT_EQ(HoverCommit::order(OpenKind::dwell, QPointF(0, -300)), NotchMotion::Order::drip);
    EXPECT_EQ(HoverCommit::order(OpenKind::dwell, QPointF(0, -100)), NotchMotion::Order::stretch);
    EXPECT_EQ(HoverCommit::order(OpenKind::dwell, QPointF(400, -300)), NotchMotion::Order::stretch);
}

TEST(HoverCommit, WritesATargetPastItsStepOrBackToZero)
{
    struct Case
    {
        const char* name;
        double sent, target, step;
        bool writes;
    };
    const Case cases[] = {
        {"within the step", 0.5, 0.503, HoverCommit::kShapeStep, false},
        {"past the step", 0.5, 0.505, HoverCommit::kShapeStep, true},
        {"a small return to rest", 0.003, 0, HoverCommit::kShapeStep, true},
        {"rest stays asleep", 0, 0, HoverCommit::kShapeStep, false},
        {"lean within its step", 1, 1.04, HoverCommit::kLeanStep, false},
        {"tether past its step", 10, 10.2, HoverCommit::kTetherStep, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double sent = c.sent;
        EXPECT_EQ(HoverCommit::send(sent, c.target, c.step), c.writes);
        EXPECT_EQ(sent, c.writes ? c.target : c.sent);
    }
}

// ---- closed-notch activity ----

TEST(ActivityRules, FirstMatchWins)
{
    using In = ActivityRules::Input;
    struct Case
    {
        const char* name;
        In in;
        Activity want;
        bool wings;
    };
    const Case cases[] = {
        {"nothing", {}, Activity::none, false},
        {"charging_over_everything",
         {.power = Activity::charging,
          .volumeShowing = true,
          .alertOut = true,
          .peekShowing = true,
          .momentWings = Activity::call,
          .musicWings = true},
         Activity::charging,
         true},
        {"low_battery", {.power = Activity::alert, .volumeShowing = true}, Activity::alert, true},
        {"volume_over_notice", {.volumeShowing = true, .alertOut = true}, Activity::volume, false},
        {"notice_over_call",
         {.alertOut = true, .momentWings = Activity::call},
         Activity::notice,
         true},
        {"peek_over_call",
         {.peekShowing = true, .momentWings = Activity::call},
         Activity::peek,
         true},
        {"call_over_music",
         {.momentWings = Activity::call, .musicWings = true},
         Activity::call,
         true},
        {"timer", {.momentWings = Activity::timer, .musicWings = true}, Activity::timer, true},
        {"music", {.musicWings = true}, Activity::music, true},
        {"quiet_drops_music", {.musicWings = true, .quiet = true}, Activity::none, false},
        {"quiet_keeps_power",
         {.power = Activity::charging, .quiet = true},
         Activity::charging,
         false},
        {"quiet_keeps_volume", {.volumeShowing = true, .quiet = true}, Activity::volume, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(ActivityRules::choose(k.in), k.want);
        EXPECT_EQ(ActivityRules::wingsOut(k.in), k.wings);
    }
}

TEST_F(NotchControllerTest, LiveMomentsAreCountedUnderTheFullScreenQuiet)
{
    NotchControllerRig rig;
    rig.c->liveSource = [] { return std::optional<ShortMoment>(ShortMoment::call); };
    rig.c->updateActivity();
    const bool noir = Porcelain::noir();
    EXPECT_EQ(rig.c->state().activity(), noir ? Activity::call : Activity::none);
    rig.coverScreen();
    rig.c->visibility().setFullscreen(true);
    EXPECT_TRUE(rig.c->state().quiet());
    EXPECT_EQ(rig.c->state().activity(), Activity::none);
}

TEST_F(NotchControllerTest, MusicWingsLingerAfterPlaybackStops)
{
    NotchControllerRig rig;
    rig.c->setPlaying(true);
    EXPECT_EQ(rig.c->state().activity(), Activity::music);
    rig.c->setPlaying(false);
    rig.queue.advance(2 * 4);
    rig.c->setPlaying(true); // resumed within 3 s × slow motion: the wings never left
    rig.c->setPlaying(false);
    rig.queue.advance(3 * 4 - 0.1);
    EXPECT_EQ(rig.c->state().activity(), Activity::music);
    rig.queue.advance(0.2);
    EXPECT_EQ(rig.c->state().activity(), Activity::none);
}

TEST_F(NotchControllerTest, TheTrackPeekKeepsItsGates)
{
    struct Case
    {
        const char* name;
        std::function<void(NotchControllerRig&)> arrange;
    };
    const Case blocked[] = {
        {"open", [](NotchControllerRig& r) { r.open(OpenKind::click); }},
        {"hover_swell_up",
         [](NotchControllerRig& r) {
             HoverDecision d;
             d.hint = 0.3;
             r.c->apply(d, r.geometry());
         }},
        {"power_moment", [](NotchControllerRig& r) { r.c->runPower(Activity::charging, 1.9); }},
        {"volume_showing", [](NotchControllerRig& r) { r.c->setVolumeShowing(true); }},
        {"full_screen", [](NotchControllerRig& r) { r.coverScreen(); }},
        {"switched_off",
         [](NotchControllerRig&) {
             Defaults::standard().set(QStringLiteral("peekOnTrackChange"), false);
         }},
        {"own_next_button",
         [](NotchControllerRig& r) { r.c->nowPlaying().setIntent(NowPlaying::Intent::next); }},
    };
    for (const Case& k : blocked) {
        SCOPED_TRACE(k.name);
        NotchControllerRig rig;
        k.arrange(rig);
        EXPECT_FALSE(rig.c->peek(QStringLiteral("track")));
        EXPECT_FALSE(rig.c->peeking());
        Defaults::standard().set(QStringLiteral("peekOnTrackChange"), QVariant());
    }

    NotchControllerRig rig;
    ASSERT_TRUE(rig.c->peek(QStringLiteral("one")));
    EXPECT_EQ(rig.c->state().activity(), Activity::peek);
    EXPECT_DOUBLE_EQ(rig.c->motion().pk().target, 1);
    rig.queue.advance(2.4 * 4 - 0.1);
    EXPECT_TRUE(rig.c->peeking());
    rig.queue.advance(0.2);
    EXPECT_FALSE(rig.c->peeking());
    EXPECT_EQ(rig.c->state().activity(), Activity::none);
    // at most once per 8 s × slow motion
    rig.queue.advanceTo(100 + 8 * 4 - 1);
    EXPECT_FALSE(rig.c->peek(QStringLiteral("two")));
    rig.queue.advanceTo(100 + 8 * 4 + 0.1);
    EXPECT_TRUE(rig.c->peek(QStringLiteral("three")));
}

TEST_F(NotchControllerTest, ANewTrackBringsTheFlungCardBackAtOnce)
{
    MT::resetForSelfTest(MT::Temperament::lively, false); // the fling needs full motion
    NotchControllerRig rig;
    rig.open(OpenKind::click);
    GestureHub& hub = rig.c->hub();
    hub.handle(OwnerEvents::Began{GestureOwner::skip, -40, 0}, 0);
    hub.handle(OwnerEvents::Changed{GestureOwner::skip, -40, 0}, 0);
    hub.handle(OwnerEvents::Ended{GestureOwner::skip, -900, 0}, 0);
    ASSERT_EQ(rig.c->motion().swipeX().target, -330) << "the skip flings the card";

    // the journal hears of the track once the card is back
    std::vector<std::tuple<QString, QString, double>> told;
    rig.c->trackHook = [&](const QString& title, const QString& artist) {
        told.emplace_back(title, artist, rig.c->motion().swipeX().target);
    };
    NowPlaying::Reading next;
    next.source = NowPlaying::Source::demo;
    next.trackKey = QStringLiteral("next");
    next.title = QStringLiteral("Song");
    next.artist = QStringLiteral("Artist");
    rig.c->nowPlaying().publish(next);
    EXPECT_EQ(rig.c->motion().swipeX().x, 0);
    EXPECT_EQ(rig.c->motion().swipeX().target, 0);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], std::make_tuple(QStringLiteral("Song"), QStringLiteral("Artist"), 0.0));
}

// ---- power moments ----

TEST_F(NotchControllerTest, TheChargingMomentLastsItsHoldTimesSlowMotion)
{
    NotchControllerRig rig;
    rig.c->chargeMoment();
    EXPECT_EQ(rig.c->state().activity(), Activity::charging);
    EXPECT_TRUE(rig.c->conductor().charging());
    rig.queue.advance(1.9 * 4 - 0.1);
    EXPECT_EQ(rig.c->state().activity(), Activity::charging);
    rig.queue.advance(0.2);
    EXPECT_EQ(rig.c->state().activity(), Activity::none);
    EXPECT_FALSE(rig.c->conductor().charging());
}

TEST_F(NotchControllerTest, ASecondPlugInRestartsTheHoldAndLowBatteryWaits)
{
    NotchControllerRig rig;
    rig.c->chargeMoment();
    rig.queue.advance(1);
    rig.c->chargeMoment();
    rig.c->lowBattery();
    EXPECT_EQ(rig.c->power(), Activity::charging) << "low battery does not replace charging";
    rig.queue.advance(1.9 * 4 - 0.1);
    EXPECT_EQ(rig.c->power(), Activity::charging);
    rig.queue.advance(0.2);
    EXPECT_FALSE(rig.c->power());
    rig.c->lowBattery();
    EXPECT_EQ(rig.c->state().activity(), Activity::alert);
}

TEST_F(NotchControllerTest, NoChargingMomentOnAnOpenOrCoveredNotch)
{
    NotchControllerRig open;
    open.open(OpenKind::click);
    open.c->chargeMoment();
    EXPECT_FALSE(open.c->power());

    NotchControllerRig covered;
    covered.coverScreen();
    covered.c->chargeMoment();
    EXPECT_FALSE(covered.c->power());
}

TEST_F(NotchControllerTest, APowerMomentEndsTheTrackPeek)
{
    NotchControllerRig rig;
    ASSERT_TRUE(rig.c->peek(QStringLiteral("song")));
    rig.c->chargeMoment();
    EXPECT_FALSE(rig.c->peeking());
    EXPECT_DOUBLE_EQ(rig.c->motion().pk().target, 0);
    EXPECT_EQ(rig.c->state().activity(), Activity::charging);
}

} // namespace
