#include "base/Clock.h"
#include "base/Defaults.h"
#include "cards/views/ShortCard.h"
#include "deck/DeckEars.h"
#include "deck/DeckModel.h"
#include "deck/DeckView.h"
#include "fakes/NightDrive.h"
#include "fakes/SceneMouse.h"
#include "light/Ambience.h"
#include "light/AmbientConductor.h"
#include "media/EqualizerLayer.h"
#include "media/HeroArtwork.h"
#include "media/NowPlaying.h"
#include "media/PageSlot.h"
#include "media/SpectrumBars.h"
#include "media/views/HomeView.h"
#include "media/views/PeekBand.h"
#include "media/views/TallLayer.h"
#include "media/views/TallScrubber.h"
#include "notch/GestureBridge.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "notch/PointerField.h"
#include "pills/PillModel.h"
#include "shelf/Shelf.h"
#include "shelf/views/ShelfGrid.h"
#include "shell/views/ContentLayer.h"
#include "shell/views/EqualizerWing.h"
#include "shell/views/ExpandedView.h"
#include "ui/Symbols.h"
#include "ui/ViewKit.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Key = NotchMotion::Key;
using Activity = NotchState::Activity;

TEST(EqualizerWing, OtherActivitiesTakeTheWing)
{
    EXPECT_TRUE(EqualizerWing::present(0.5, Activity::peek));
    EXPECT_TRUE(EqualizerWing::present(0.5, Activity::music));
    EXPECT_TRUE(EqualizerWing::present(0.5, Activity::none));
    for (Activity a : {Activity::volume, Activity::charging, Activity::alert, Activity::call,
                       Activity::timer, Activity::notice})
        EXPECT_FALSE(EqualizerWing::present(0.5, a));
    EXPECT_FALSE(EqualizerWing::present(0.2, Activity::music));
    EXPECT_DOUBLE_EQ(EqualizerWing::opacity(0.1), 0.5);
    EXPECT_DOUBLE_EQ(EqualizerWing::opacity(0.2), 0);
    ShellGeometry g;
    g.width = 294;
    // 20 × 16 under a 32-pt notch, its right edge 14 pt inside the outline
    const QRectF f = EqualizerWing::frame(g, QSizeF(190, 32));
    EXPECT_EQ(f.size(), QSizeF(20, 16));
    EXPECT_DOUBLE_EQ(f.right(), 320 + 147 - 14);
    EXPECT_DOUBLE_EQ(f.center().y(), 16);
}

TEST(ShelfGrid, ReportsItsEdges)
{
    EXPECT_DOUBLE_EQ(ShelfGrid::topInset(32), 0);
    EXPECT_DOUBLE_EQ(ShelfGrid::contentHeight(10, 32), 158);
    EXPECT_EQ(ShelfGrid::estimate(0, 32), (ShelfGrid::Edge{true, true, false}));
    EXPECT_EQ(ShelfGrid::estimate(10, 32), (ShelfGrid::Edge{true, true, false}));
    EXPECT_EQ(ShelfGrid::estimate(21, 32), (ShelfGrid::Edge{true, false, true}));
    EXPECT_LT(ShelfGrid::topInset(37), 0);
    // within 0.5 pt of the end counts as the end; 1 pt below the top is not the top
    EXPECT_TRUE(ShelfGrid::edge(135.6, 392, 256, 0, 0).atBottom);
    EXPECT_FALSE(ShelfGrid::edge(1, 392, 256, 0, 0).atTop);

    NotchState state;
    std::vector<QUrl> files;
    for (int i = 0; i < 21; ++i)
        files.push_back(
            QUrl::fromLocalFile(QDir::temp().filePath(QStringLiteral("file%1.txt").arg(i))));
    Shelf shelf(files);
    ShelfGrid grid(&shelf, &state);
    EXPECT_TRUE(state.shelfGridScrollable);
    EXPECT_FALSE(state.shelfGridAtBottom);
    grid.scrollTo(1e6);
    EXPECT_TRUE(state.shelfGridAtBottom);
    EXPECT_FALSE(state.shelfGridAtTop);
}

TEST(ContentLayer, InteriorLightFillsThePanelAndCentresOnTheCover)
{
    // a closed shell narrower than the light: 520 × 152 centred on the shell's offset,
    // the anchor the centre of the 80 pt cover slot, moved into the light's frame
    const auto closed =
        ContentLayer::interiorPlace({.width = 300, .height = 32, .offsetX = 6}, 32, 0);
    EXPECT_EQ(closed.pos, QPointF(60 + 6, 0));
    EXPECT_EQ(closed.frame, (InteriorLight::Frame{
                                .notchH = 32, .width = 520, .height = 152, .anchor = {68, 88}}));
    // a wider, taller shell and the tall deck's large slot
    const auto open = ContentLayer::interiorPlace({.width = 560, .height = 200}, 32, 1);
    EXPECT_EQ(open.pos, QPointF(40, 0));
    EXPECT_EQ(open.frame.width, 560);
    EXPECT_EQ(open.frame.height, 200);
    EXPECT_EQ(open.frame.anchor, QPointF(88 + 68 - 40, 32 + 8 + 68));
    // it fades in over the last 65 % of the opening
    EXPECT_EQ(ContentLayer::interiorOpacity(0.35), 0);
    EXPECT_DOUBLE_EQ(ContentLayer::interiorOpacity(0.675), 0.5);
    EXPECT_EQ(ContentLayer::interiorOpacity(1), 1);
}

TEST(ContentLayer, OpenPanelExistsOnlyWhileOpenOpeningOrWarm)
{
    EXPECT_FALSE(ContentLayer::panelPresent(0.002, 0, false, false));
    EXPECT_TRUE(ContentLayer::panelPresent(0.0021, 0, false, false));
    EXPECT_TRUE(ContentLayer::panelPresent(0, 0, false, true));
    EXPECT_FALSE(ContentLayer::panelTakesHits(false, true, 1));
    EXPECT_FALSE(ContentLayer::panelTakesHits(true, false, 1));
    EXPECT_TRUE(ContentLayer::panelTakesHits(false, false, 1));
    EXPECT_DOUBLE_EQ(ContentLayer::porcelainScale(46, 32), 0.85);
    EXPECT_DOUBLE_EQ(ContentLayer::porcelainScale(32, 32), 1);

    NotchMotion motion;
    NotchState state;
    NowPlaying np;
    Shelf shelf;
    ContentLayer layer({.state = &state, .nowPlaying = &np, .shelf = &shelf, .motion = &motion});
    EXPECT_FALSE(layer.expanded());
    state.setWarm(true);
    ASSERT_TRUE(layer.expanded());
    EXPECT_EQ(layer.expanded()->opacity(), 0); // built, laid out, invisible
    state.setExpanded(true);
    EXPECT_EQ(layer.expanded()->opacity(), 1);
    state.setExpanded(false);
    state.setWarm(false);
    EXPECT_FALSE(layer.expanded());
}

TEST(ContentLayer, ShortCardComesWithTheStateLeavesWithItsSpringAndFadesThePanel)
{
    NotchMotion motion;
    NotchState state;
    NowPlaying np;
    Shelf shelf;
    GestureBridge bridge;
    ContentLayer layer({.state = &state,
                        .nowPlaying = &np,
                        .shelf = &shelf,
                        .motion = &motion,
                        .bridge = &bridge});
    state.setMoment(ShortMoment::timer);
    state.setShortCard(ShortMoment::timer);
    EXPECT_FALSE(layer.shortCard()); // closed: no card
    state.setExpanded(true);
    ASSERT_TRUE(layer.shortCard());
    EXPECT_EQ(layer.shortCard()->moment(), ShortMoment::timer);
    EXPECT_TRUE(HitGate::open(layer.shortCard()));
    ASSERT_TRUE(layer.expanded());
    QGraphicsItem* panel = layer.expanded()->parentItem();
    QGraphicsItem* card = layer.shortCard()->parentItem()->parentItem();
    const auto settled = [&] {
        QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired() && panel->isVisible())
            QTest::qWait(10);
        return !panel->isVisible();
    };
    EXPECT_TRUE(settled()); // the card fades in as the panel goes
    EXPECT_DOUBLE_EQ(card->opacity(), 1);
    EXPECT_FALSE(HitGate::open(layer.expanded()));

    // cleared while the short spring still runs: the card stays, without hits
    motion.jump(Key::short_, 0.5);
    state.setShortCard(std::nullopt);
    ASSERT_TRUE(layer.shortCard());
    EXPECT_FALSE(HitGate::open(layer.shortCard()));
    motion.jump(Key::short_, 0.002);
    EXPECT_FALSE(layer.shortCard());
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && !panel->isVisible())
        QTest::qWait(10);
    EXPECT_TRUE(panel->isVisible());

    // a new moment builds a new card
    state.setMoment(ShortMoment::call);
    state.setShortCard(ShortMoment::call);
    ASSERT_TRUE(layer.shortCard());
    EXPECT_EQ(layer.shortCard()->moment(), ShortMoment::call);
}

TEST(ContentLayer, ClicksOutsideTheOutlineMissTheContent)
{
    NotchMotion motion;
    NotchState state;
    NowPlaying np;
    Shelf shelf;
    ContentLayer layer({.state = &state, .nowPlaying = &np, .shelf = &shelf, .motion = &motion});
    EXPECT_TRUE(layer.shape().contains(QPointF(320, 10)));
    EXPECT_FALSE(layer.shape().contains(QPointF(320, 60)));
    EXPECT_FALSE(layer.shape().contains(QPointF(40, 10)));
}

TEST(EqualizerWingView, LeavesAtOnceForANotice)
{
    NotchMotion motion;
    NotchState state;
    NowPlaying np;
    Ambience ambience;
    EqualizerWing wing(&motion, &ambience, &state, &np);
    EXPECT_FALSE(wing.equalizerPresent());
    motion.jump(Key::a, 1);
    state.setActivity(Activity::music);
    EXPECT_TRUE(wing.equalizerPresent());
    state.setActivity(Activity::notice);
    EXPECT_FALSE(wing.equalizerPresent());
    QTest::qWait(400);
    EXPECT_FALSE(wing.equalizer()->isVisible());
}

TEST(Symbols, ThemeIconsWithDrawnStandIns)
{
    EXPECT_EQ(Symbols::iconName(QStringLiteral("play.fill")),
              QStringLiteral("media-playback-start-symbolic"));
    EXPECT_TRUE(Symbols::iconName(QStringLiteral("no.such.symbol")).isEmpty());
    EXPECT_FALSE(Symbols::inTheme(QStringLiteral("no.such.symbol")));
    for (const char* s : {"play.fill", "pause.fill", "backward.fill", "forward.fill", "music.note"})
        EXPECT_TRUE(Symbols::hasFallback(QString::fromLatin1(s))) << s;
    // a name the theme lacks still draws something
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    Symbols::paint(&p, QStringLiteral("no.such.symbol"), QRectF(0, 0, 40, 40), Qt::white);
    p.end();
    EXPECT_GT(qAlpha(image.pixel(20, 20)), 0);
}

// The open panel is built closed at start: its card's words, the rows they
// set and the ears' words wait until it opens, and then stand as in a card
// built open.
TEST(ExpandedView, BuiltClosedItsWordsWaitUntilItOpens)
{
    QGraphicsScene scene(0, 0, 640, 384);
    NotchMotion motion;
    NotchState state;
    NowPlaying np;
    Shelf shelf;
    auto* view =
        new ExpandedView({.state = &state, .nowPlaying = &np, .shelf = &shelf, .motion = &motion});
    scene.addItem(view);
    ASSERT_TRUE(view->deck());
    HomeView* home = view->deck()->home();
    EXPECT_EQ(home->shownTitle(), QString());
    EXPECT_TRUE(view->ears()->words().empty());

    view->setOpacity(1);
    EXPECT_EQ(home->shownTitle(), QStringLiteral("Nothing playing"));
    EXPECT_EQ(home->shownArtist(), QStringLiteral("Open a music player"));
    EXPECT_FALSE(view->ears()->words().empty());
    HomeView open(&np, &motion, nullptr, nullptr, home->boundingRect().size());
    EXPECT_EQ(home->scrubber()->mapToItem(home, QPointF()),
              open.scrubber()->mapToItem(&open, QPointF()));
    EXPECT_EQ(home->spectrum()->mapToItem(home, QPointF()),
              open.spectrum()->mapToItem(&open, QPointF()));

    // the pointer near a closed panel measures them too, still unseen
    auto* again =
        new ExpandedView({.state = &state, .nowPlaying = &np, .shelf = &shelf, .motion = &motion});
    scene.addItem(again);
    FirstShow::shown(again);
    EXPECT_EQ(again->deck()->home()->shownTitle(), QStringLiteral("Nothing playing"));
    EXPECT_EQ(again->opacity(), 0);
}

TEST(ExpandedView, VerticalDragOnThePanelDrivesTheRail)
{
    QGraphicsScene scene(0, 0, 640, 384);
    NotchMotion motion;
    NotchState state;
    NowPlaying np;
    Shelf shelf;
    GestureBridge bridge;
    PointerField pointer;
    int began = 0;
    double moved = 0;
    std::optional<double> ended;
    bridge.onRailBegan = [&] { ++began; };
    bridge.onRailMoved = [&](double dy) { moved += dy; };
    bridge.onRailEnded = [&](double v) { ended = v; };
    auto* view = new ExpandedView({.state = &state,
                                   .nowPlaying = &np,
                                   .shelf = &shelf,
                                   .motion = &motion,
                                   .pointer = &pointer,
                                   .bridge = &bridge});
    scene.addItem(view);
    view->setPos(60, 0);
    view->setOpacity(1); // open, as the content layer shows it

    // below the pages, where only the surface lies
    sendMouse(scene, QEvent::GraphicsSceneMousePress, {320, 300});
    sendMouse(scene, QEvent::GraphicsSceneMouseMove, {320, 302});
    sendMouse(scene, QEvent::GraphicsSceneMouseRelease, {320, 302});
    EXPECT_EQ(began, 0);
    EXPECT_FALSE(ended);

    sendMouse(scene, QEvent::GraphicsSceneMousePress, {320, 300});
    sendMouse(scene, QEvent::GraphicsSceneMouseMove, {320, 310});
    sendMouse(scene, QEvent::GraphicsSceneMouseMove, {320, 330});
    sendMouse(scene, QEvent::GraphicsSceneMouseRelease, {320, 330});
    EXPECT_EQ(began, 1);
    EXPECT_DOUBLE_EQ(moved, 30);
    ASSERT_TRUE(ended);
    EXPECT_GT(*ended, 0);
    EXPECT_FALSE(bridge.dragging());

    // the pages' card and artwork as the pointer field sees them
    const QRectF card = ExpandedView::cardRect(QRectF(60, 0, 520, 152), 32);
    EXPECT_EQ(card, QRectF(88, 40, 300, 100));
    EXPECT_EQ(ExpandedView::artRect(card), QRectF(88, 48, 80, 80));
    EXPECT_EQ(ExpandedView::pageRect(32).height(), 100);
}

// The cover is Music's: it leaves with that card, and a pill's band keeps its own symbol.
TEST(ContentLayer, TheCoverShowsOnlyWithTheMusicCard)
{
    QGraphicsScene scene(0, 0, 640, 384);
    NotchMotion motion;
    NotchState state;
    NowPlaying np;
    Shelf shelf;
    PillModel band;
    np.publish(nightDrive(200, 0, 0));
    auto* layer = new ContentLayer(
        {.state = &state, .nowPlaying = &np, .shelf = &shelf, .motion = &motion, .band = &band});
    scene.addItem(layer);
    HeroArtwork* hero = layer->hero();
    ASSERT_TRUE(hero);
    const auto shows = [hero] { return hero->isVisible() && hero->opacity() > 0; };
    const auto settles = [&](bool want) {
        QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired() && shows() != want)
            QTest::qWait(10);
        return shows() == want;
    };

    motion.jump(Key::pk, 1); // the band out with a pill, closed
    band.setContent(PillContent(NotePill{}));
    band.setLast(PillContent(NotePill{}));
    EXPECT_FALSE(shows()) << "the band's artwork slot is the pill's";
    motion.jump(Key::pk, 0);
    band.setContent(std::nullopt);
    band.setLast(std::nullopt);

    DeckModel& deck = DeckModel::shared();
    deck.choose(DeckCard::music);
    state.setExpanded(true);
    for (Key k : {Key::ph, Key::pw, Key::pwNear, Key::c})
        motion.jump(k, 1);
    EXPECT_TRUE(settles(true));
    for (DeckCard other : {DeckCard::today, DeckCard::all}) {
        SCOPED_TRACE(int(other));
        deck.choose(other);
        EXPECT_TRUE(settles(false));
        deck.choose(DeckCard::music);
        EXPECT_TRUE(settles(true));
    }
}

TEST(ContentLayer, OpenPanelTakesClicksOnlyWhenNothingCoversIt)
{
    QGraphicsScene scene(0, 0, 640, 384);
    NotchMotion motion;
    NotchState state;
    NowPlaying np;
    Shelf shelf;
    scene.addItem(
        new ContentLayer({.state = &state, .nowPlaying = &np, .shelf = &shelf, .motion = &motion}));
    state.setExpanded(true);
    for (Key k : {Key::ph, Key::pw, Key::pwNear, Key::c})
        motion.jump(k, 1);
    // the next button of the transport row, right of the text column
    const QPointF next(60 + 28 + 464 - 15, 40 - 2 + 50);
    const auto click = [&] {
        sendMouse(scene, QEvent::GraphicsSceneMousePress, next);
        sendMouse(scene, QEvent::GraphicsSceneMouseRelease, next);
    };
    state.setShortCard(ShortMoment::timer);
    click();
    EXPECT_EQ(np.lastIntent(), NowPlaying::Intent::auto_);
    state.setShortCard(std::nullopt);
    motion.jump(Key::c, 0.8); // still coming in
    click();
    EXPECT_EQ(np.lastIntent(), NowPlaying::Intent::auto_);
    motion.jump(Key::c, 1);
    click();
    EXPECT_EQ(np.lastIntent(), NowPlaying::Intent::next);
}

} // namespace
