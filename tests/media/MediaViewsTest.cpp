#include "base/Clock.h"
#include "base/Defaults.h"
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
#include "media/views/TransportRow.h"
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
#include "support/DesktopFolders.h"
#include "ui/Symbols.h"
#include "ui/ViewKit.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using Key = NotchMotion::Key;
using Activity = NotchState::Activity;

TEST(PeekBand, BandFollowsTheWingsAndTheTextUpToItsCap)
{
    struct Case
    {
        const char* name;
        double wings;
        double pkText;
        double width, left, right, textLeft, textRight;
    };
    const Case cases[] = {
        {"wings_out", 1, 40, 294, 191, 449, 241, 449},
        {"long_title_capped", 1, 400, 380, 148, 492, 198, 492},
        {"wings_in", 0, 50, 202, 337 - 202 + 2, 320 + 101 - 18, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PeekBand::Layout l = PeekBand::layout(QSizeF(190, 32), c.wings, c.pkText);
        EXPECT_DOUBLE_EQ(l.width, c.width);
        EXPECT_DOUBLE_EQ(l.right, c.right);
        if (c.textRight > 0) {
            EXPECT_DOUBLE_EQ(l.left, c.left);
            EXPECT_DOUBLE_EQ(l.text.left(), c.textLeft);
            EXPECT_DOUBLE_EQ(l.text.right(), c.textRight);
            EXPECT_DOUBLE_EQ(l.text.center().y(), 60);
            EXPECT_EQ(l.art, QRectF(c.left, 40, 40, 40));
        }
    }
    // the wings' value is held to 1 here, unlike the outline's
    EXPECT_EQ(PeekBand::layout(QSizeF(190, 32), 1.2, 0), PeekBand::layout(QSizeF(190, 32), 1, 0));
    EXPECT_FALSE(PeekBand::showsText(false, false));
    EXPECT_FALSE(PeekBand::showsText(true, true));
    EXPECT_TRUE(PeekBand::showsText(true, false));
}

TEST(TallScrubber, TimeTexts)
{
    struct Case
    {
        double seconds;
        const char* want;
    };
    const Case cases[] = {{0, "0:00"},     {59.9, "0:59"}, {60, "1:00"},  {205, "3:25"},
                          {3600, "60:00"}, {-4, "0:00"},   {NAN, "0:00"}, {INFINITY, "0:00"}};
    for (const Case& c : cases)
        EXPECT_EQ(TallScrubber::time(c.seconds).toStdString(), c.want) << c.seconds;
    EXPECT_EQ(TallScrubber::remaining(0, 205), QStringLiteral("\u22123:25"));
    EXPECT_EQ(TallScrubber::remaining(1, 205), QStringLiteral("\u22120:00"));
}

TEST(TallScrubber, TicksAboutHalfAPointWithinItsBounds)
{
    EXPECT_NEAR(TallScrubber::interval(200, 120), 0.8333, 1e-3);
    EXPECT_DOUBLE_EQ(TallScrubber::interval(30, 300), 0.25);
    EXPECT_DOUBLE_EQ(TallScrubber::interval(600, 60), 2);
    EXPECT_TRUE(TallScrubber::live(true, true, false));
    EXPECT_FALSE(TallScrubber::live(false, true, false));
    EXPECT_FALSE(TallScrubber::live(true, false, false));
    EXPECT_FALSE(TallScrubber::live(true, true, true));
    // the schedule hands in its last step, never a date before its start
    const PacedSchedule s{10, 0.5, false};
    EXPECT_DOUBLE_EQ(s.tick(9), 10);
    EXPECT_DOUBLE_EQ(s.tick(11.74), 11.5);
    auto ticks = s.entries(11.74);
    ticks.next();
    EXPECT_DOUBLE_EQ(*ticks.next(), 12);
}

TEST(TallScrubber, FillAndKnobAtTheEdges)
{
    EXPECT_DOUBLE_EQ(TallScrubber::fillWidth(0, 120), 4);
    EXPECT_DOUBLE_EQ(TallScrubber::knobX(0, 120), -0.5);
    EXPECT_DOUBLE_EQ(TallScrubber::knobX(1, 120), 115.5);
    EXPECT_DOUBLE_EQ(TallScrubber::fraction(std::nullopt, 300, 200), 1);
    EXPECT_DOUBLE_EQ(TallScrubber::fraction(std::nullopt, std::nullopt, 200), 0);
    EXPECT_DOUBLE_EQ(TallScrubber::fraction(0.25, 100, 200), 0.25);
    EXPECT_EQ(TallScrubber::barHeight(true, true), 6);
    EXPECT_EQ(TallScrubber::barHeight(false, true), 3);
    EXPECT_EQ(TallScrubber::barHeight(false, false), 4);
}

TEST(TallScrubber, DragSeeksOnceOnReleaseAndAPlainClickSeeksNothing)
{
    QGraphicsScene scene(0, 0, 640, 384);
    NowPlaying np;
    Ambience ambience;
    AmbientConductor conductor;
    np.publish(nightDrive(200, 50, Clock::now()));
    auto* bar = new TallScrubber(&np, 120, true, &ambience, &conductor);
    scene.addItem(bar);
    bar->setPos(100, 100);

    sendMouse(scene, QEvent::GraphicsSceneMousePress, {130, 103});
    sendMouse(scene, QEvent::GraphicsSceneMouseRelease, {130, 103});
    EXPECT_NEAR(*np.position(Clock::now()), 50, 1); // untouched

    sendMouse(scene, QEvent::GraphicsSceneMousePress, {130, 103});
    sendMouse(scene, QEvent::GraphicsSceneMouseMove, {400, 103}); // past the right end
    ASSERT_TRUE(bar->scrub());
    EXPECT_DOUBLE_EQ(*bar->scrub(), 1);
    EXPECT_FALSE(bar->ticking());
    sendMouse(scene, QEvent::GraphicsSceneMouseRelease, {400, 103});
    EXPECT_FALSE(bar->scrub());
    EXPECT_DOUBLE_EQ(*np.position(Clock::now()), 200);
}

TEST(TallScrubber, NothingShowsWithoutALengthAndFixedBarsPassDrags)
{
    NowPlaying np;
    TallScrubber idle(&np, 120, true, nullptr, nullptr);
    EXPECT_FALSE(idle.shown());
    NowPlaying::Reading r = nightDrive(0, 0, 0);
    np.publish(r);
    EXPECT_FALSE(idle.shown());
    r.duration = 10;
    np.publish(r);
    EXPECT_TRUE(idle.shown());
    TallScrubber fixed(&np, 120, false, nullptr, nullptr);
    EXPECT_EQ(fixed.acceptedMouseButtons(), Qt::NoButton);
}

TEST(TallLayer, BuildsOnlyOnceTheDetentIsEntered)
{
    EXPECT_FALSE(TallLayer::present(0.002));
    EXPECT_TRUE(TallLayer::present(0.0021));
    EXPECT_NEAR(TallLayer::deckOffset(0.0021), -70, 0.2);
    EXPECT_NEAR(TallLayer::deckOpacity(0.0021), 0, 1e-3);
    EXPECT_DOUBLE_EQ(TallLayer::deckOffset(1), 18);
    EXPECT_FALSE(TallLayer::deckHits((210 - 152) / 176.0));
    EXPECT_TRUE(TallLayer::deckHits((210.01 - 152) / 176.0));
    EXPECT_DOUBLE_EQ(TallLayer::deckOpacity(116 / 176.0), 1);
    EXPECT_FALSE(TallLayer::gridHits(0.15));
    EXPECT_TRUE(TallLayer::gridHits(0.1501));
    EXPECT_DOUBLE_EQ(TallLayer::gridOpacity(0.15), 1);

    NotchMotion motion;
    NotchState state;
    NowPlaying np;
    Shelf shelf;
    TallLayer layer(&motion, &state, &np, &shelf, nullptr, nullptr);
    motion.jump(Key::tall, 0.002);
    EXPECT_FALSE(layer.deck());
    motion.jump(Key::tall, 0.5);
    ASSERT_TRUE(layer.deck());
    EXPECT_EQ(layer.deck()->shownTitle(), QStringLiteral("Nothing playing"));
    EXPECT_TRUE(layer.deck()->spectrum()->hidden());
    const TallDeck* first = layer.deck();
    motion.jump(Key::tall, 0);
    EXPECT_FALSE(layer.deck());
    motion.jump(Key::tall, 0.5);
    EXPECT_NE(layer.deck(), first);
}

TEST(TallDeck, TwistHintShowsOnTheFirstEntryEverOnly)
{
    std::optional<bool> show;
    bool seen = false;
    EXPECT_TRUE(TallDeck::decideHint(show, seen));
    EXPECT_TRUE(seen);
    // the same deck keeps its answer
    EXPECT_TRUE(TallDeck::decideHint(show, seen));
    std::optional<bool> next;
    EXPECT_FALSE(TallDeck::decideHint(next, seen));

    Defaults::standard().set(QStringLiteral("hint.twistToScrub"), false);
    NowPlaying np;
    TallDeck a(&np, 32, nullptr, nullptr);
    TallDeck b(&np, 32, nullptr, nullptr);
    EXPECT_TRUE(a.showsHint());
    EXPECT_FALSE(b.showsHint());
    EXPECT_EQ(Defaults::standard().boolValue(QStringLiteral("hint.twistToScrub")), true);
}

TEST(HomeView, NothingPlayingReadsAsAnInvitation)
{
    NotchMotion motion;
    NowPlaying np;
    HomeView home(&np, &motion, nullptr, nullptr, QSizeF(464, 100));
    EXPECT_EQ(home.shownTitle(), QStringLiteral("Nothing playing"));
    EXPECT_EQ(home.shownArtist(), QStringLiteral("Open a music player"));
    EXPECT_FALSE(home.spectrum()->isVisible());
    EXPECT_EQ(home.artSlot()->toolTip(), QStringLiteral("Open a music player"));
    np.publish(nightDrive(200, 0, 0));
    EXPECT_EQ(home.artSlot()->toolTip(), QStringLiteral("Open Spotify"));
    EXPECT_EQ(home.shownTitle(), QStringLiteral("Night Drive"));
    EXPECT_TRUE(home.spectrum()->isVisible());
    EXPECT_FALSE(home.mood().collapsed);
}

// A click with no player running opens the desktop's music player, and says
// in a pill that none runs when none is installed.
TEST(HomeView, WithNoPlayerTheClickOpensOneOrSaysNoneRuns)
{
    DesktopFolders desktop;
    NowPlaying np(nullptr);
    std::vector<NotePill> pills;
    np.offer = [&pills](const NotePill& pill, double) { pills.push_back(pill); };
    np.openPlayer();
    ASSERT_EQ(pills.size(), 1u);
    EXPECT_EQ(pills[0].title, QStringLiteral("No music player runs"));
    EXPECT_EQ(pills[0].line, QStringLiteral("Install one, then click again"));

    // an installed player is started instead, and nothing is said
    const QString started = desktop.config() + QStringLiteral("/started");
    desktop.install(QStringLiteral("org.example.Tunes"), QStringLiteral("touch ") + started,
                    QStringLiteral("Categories=AudioVideo;Audio;Player;\n"));
    np.openPlayer();
    const QDeadlineTimer deadline(30000); // a bound only
    while (!QFile::exists(started) && !deadline.hasExpired())
        QTest::qWait(20);
    EXPECT_TRUE(QFile::exists(started));
    EXPECT_EQ(pills.size(), 1u);
}

TEST(HomeView, SkipDirectionAndSpectrumCutoff)
{
    EXPECT_EQ(HomeView::moodDirection(NowPlaying::Intent::next), 1);
    EXPECT_EQ(HomeView::moodDirection(NowPlaying::Intent::previous), -1);
    EXPECT_EQ(HomeView::moodDirection(NowPlaying::Intent::auto_), 0);
    EXPECT_DOUBLE_EQ(HomeView::scrubberWidth(40), 60);
    EXPECT_FALSE(HomeView::spectrumHidden(false, 0.658));
    EXPECT_TRUE(HomeView::spectrumHidden(false, 0.6581));
    EXPECT_TRUE(HomeView::spectrumHidden(true, 0));
    EXPECT_NEAR(TallFade({0, HomeView::tallOut, true}).opacity(0.659), 0, 1e-6);
    EXPECT_EQ(Control::wiggleValue(3, true), 0);
    EXPECT_EQ(Control::wiggleValue(3, false), 3);
}

TEST(ClockView, MinuteStampChangesWithTheMinute)
{
    const QTimeZone utc = QTimeZone::utc();
    const QDate day(2026, 3, 1);
    EXPECT_EQ(ClockView::minuteStamp(QDateTime(day, QTime(12, 0, 0), utc), utc), 720);
    EXPECT_EQ(ClockView::minuteStamp(QDateTime(day, QTime(12, 0, 59, 900), utc), utc), 720);
    EXPECT_EQ(ClockView::minuteStamp(QDateTime(day, QTime(12, 1, 0), utc), utc), 721);
}

TEST(PageSlot, PlacesPagesByThePageAxis)
{
    EXPECT_FALSE(PageSlot::look(1, 0, false).drawn);
    const PageSlot::Look half = PageSlot::look(0.5, 0, false);
    EXPECT_TRUE(half.drawn);
    EXPECT_FALSE(half.hits);
    EXPECT_DOUBLE_EQ(half.dx, -252);
    EXPECT_DOUBLE_EQ(half.blur, 3);
    EXPECT_DOUBLE_EQ(PageSlot::look(0.0005, 0, false).blur, 0);
    const PageSlot::Look rm = PageSlot::look(0.4, 1, true);
    EXPECT_DOUBLE_EQ(rm.opacity, 0.4);
    EXPECT_EQ(rm.dx, 0);
    EXPECT_EQ(rm.scale, 1);
}

TEST(HeroArtwork, OpenItTurnsAndFadesWithTheHomePage)
{
    NotchMotion motion;
    NotchState state;
    NowPlaying np;
    np.publish(nightDrive(200, 0, 0));
    HeroArtwork hero(&motion, &state, &np);
    motion.jump(Key::ph, 1);
    ASSERT_TRUE(hero.shown());
    const HeroPath::Slot home = hero.slot();
    EXPECT_EQ(hero.opacity(), 1);

    motion.jump(Key::page, 0.2); // a fifth of the way to the shelf, the page 100.8 pt left
    EXPECT_NEAR(hero.slot().rect.center().x(), home.rect.center().x() - 100.8, 3);
    EXPECT_LT(hero.slot().rect.width(), home.rect.width());
    EXPECT_NEAR(hero.opacity(), PageSlot::look(0.2, 0, false).opacity, 1e-9);

    motion.jump(Key::page, 1);
    EXPECT_EQ(hero.opacity(), 0) << "the shelf page shows no cover over it";

    motion.jump(Key::ph, 0); // closed on the shelf page: the wing's cover is whole
    motion.jump(Key::a, 1);
    ASSERT_TRUE(hero.shown());
    EXPECT_EQ(hero.opacity(), 1);
}

TEST(TransportRow, CascadeBringsTheControlsInInTurnOnTheContentClock)
{
    NotchMotion motion;
    TransportRow row(nullptr, {.cascade = true, .motion = &motion});
    row.setPos(270, 90); // inside the open outline, clear of its edges
    motion.jump(Key::ph, 1);
    motion.jump(Key::pw, 1);
    const auto shown = [&] {
        return std::array<double, 3>{row.previous()->effectiveOpacity(),
                                     row.middle()->effectiveOpacity(),
                                     row.next()->effectiveOpacity()};
    };
    motion.jump(Key::c, 0);
    EXPECT_EQ(shown(), (std::array<double, 3>{0, 0, 0}));
    motion.jump(Key::c, 0.45);
    const std::array<double, 3> mid = shown();
    EXPECT_GT(mid[0], mid[1]);
    EXPECT_GT(mid[1], mid[2]);
    EXPECT_GT(mid[2], 0);
    EXPECT_LT(mid[0], 1);
    motion.jump(Key::c, 1);
    EXPECT_EQ(shown(), (std::array<double, 3>{1, 1, 1}));

    TransportRow plain(nullptr, {.motion = &motion});
    motion.jump(Key::c, 0);
    EXPECT_EQ(plain.next()->effectiveOpacity(), 1) << "a row without the cascade is always in";
}

TEST(TransportRow, TheHaloLightsTheControlUnderThePointer)
{
    QGraphicsScene scene(0, 0, 200, 80);
    scene.setBackgroundBrush(Qt::black);
    TransportRow row(nullptr, {.glow = true});
    scene.addItem(&row);
    row.setPos(20, 20);
    PointerField pointer;
    row.setPointer(&pointer);
    // just below each control's glyph, where only a halo can light the black
    const auto lit = [&](int control) {
        QImage image(200, 80, QImage::Format_ARGB32);
        QPainter painter(&image);
        scene.render(&painter);
        painter.end();
        const QPointF at = row.mapToScene(TransportHalo::centre(control) + QPointF(0, 16));
        return qGray(image.pixel(at.toPoint()));
    };
    EXPECT_EQ(lit(2), 0) << "no pointer, no halo";
    pointer.setPanelIn(1);
    pointer.setPanelP(row.mapToScene(TransportHalo::centre(2) + QPointF(0, 12)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lit(2) > 8; }));
    EXPECT_EQ(lit(0), 0);
    pointer.setPanelP(row.mapToScene(TransportHalo::centre(0) + QPointF(0, 12)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lit(0) > 8; }));
    EXPECT_EQ(lit(2), 0) << "one halo, at the nearest control";
    pointer.setPanelIn(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lit(0) == 0; })) << "it fades when the pointer leaves";
    scene.removeItem(&row);
}

TEST(PeekBandView, PillInTheBandKeepsTheTextAway)
{
    NotchMotion motion;
    NotchState state;
    NowPlaying np;
    PillModel band;
    PeekBand peek(&motion, &state, &np, &band);
    EXPECT_FALSE(peek.textShown());
    np.publish(nightDrive(200, 0, 0));
    EXPECT_TRUE(peek.textShown());
    band.setHasLast(true);
    EXPECT_FALSE(peek.textShown());
}

TEST(HomeView, NewTrackSwapsTheWordsAndDropsTheOldOnes)
{
    NotchMotion motion;
    NowPlaying np;
    HomeView home(&np, &motion, nullptr, nullptr, QSizeF(464, 100));
    np.publish(nightDrive(200, 0, 0));
    np.setIntent(NowPlaying::Intent::next);
    NowPlaying::Reading next = nightDrive(180, 0, 0);
    next.title = QStringLiteral("Harbour Lights");
    next.trackKey = QStringLiteral("harbour-lights");
    np.publish(next);
    EXPECT_EQ(home.shownTitle(), QStringLiteral("Harbour Lights"));
    EXPECT_EQ(home.mood().d, 1);
    // the leaving line goes once its removal has run
    const auto lines = [&] {
        int n = 0;
        for (QGraphicsItem* item : home.childItems())
            for (QGraphicsItem* row : item->childItems())
                for (QGraphicsItem* words : row->childItems())
                    for (QGraphicsItem* line : words->childItems())
                        n += qobject_cast<TextLine*>(line->toGraphicsObject()) ? 1 : 0;
        return n;
    };
    EXPECT_GE(lines(), 3);
    // the old words fade out; wait for them, however slow the machine
    QDeadlineTimer deadline(20000);
    while (lines() != 2 && !deadline.hasExpired())
        QTest::qWait(20);
    EXPECT_EQ(lines(), 2); // one title, one artist
}

} // namespace
