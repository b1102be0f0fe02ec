// The cards, words and buttons that only fade, move or scale with the
// opening are drawn from pictures of themselves. These tests hold what the
// pictures show to what a direct paint draws, frame by frame of an opening
// and after a change of what a card shows.
#include "Desk/DeskTimers.h"
#include "NotchScene.h"
#include "deck/DeckModel.h"
#include "deck/DeckView.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "ui/BlitCache.h"
#include "ui/ViewKit.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using Key = NotchMotion::Key;

// Every picture cache of the scene.
std::vector<BlitCache*> caches(QGraphicsScene& scene)
{
    std::vector<BlitCache*> all;
    for (QGraphicsItem* item : scene.items())
        if (BlitCache* c = BlitCache::of(item))
            all.push_back(c);
    return all;
}

int rendersOf(QGraphicsScene& scene)
{
    int n = 0;
    for (const BlitCache* c : caches(scene))
        n += c->renders();
    return n;
}

// The scene's `source` (points) drawn at `scale` over a dark desktop, with
// the pictures or, with `direct`, every item painted as it stands.
QImage shot(QGraphicsScene& scene, const QRectF& source, double scale, bool direct)
{
    for (BlitCache* c : caches(scene))
        c->setEnabled(!direct);
    QImage image((source.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(58, 63, 75));
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    scene.render(&p, QRectF(QPointF(0, 0), source.size() * scale), source);
    return image;
}

// The largest difference of one channel between the two pictures.
int largestDifference(const QImage& a, const QImage& b)
{
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return most;
}

// A frame of an opening, as the scene's area is shot.
struct Frame
{
    const char* name;
    double scale;
    double opacity;
    QPointF shift; // of the source, points: the item off the pixel grid
};

// The open notch, its home deck on `card`, every fade run; the deck's card
// as it was afterwards, for the other tests.
struct OpenNotch
{
    DeckCard was = DeckModel::shared().card();
    NotchScene n;
    DeckView* deck = nullptr;

    explicit OpenNotch(DeckCard card)
    {
        DeckModel::shared().choose(card);
        n.state.setExpanded(true);
        n.jump({{Key::ph, 1}, {Key::pw, 1}, {Key::pwNear, 1}, {Key::c, 1}});
        for (QGraphicsItem* item : n.scene.items())
            if (auto* d = qobject_cast<DeckView*>(item->toGraphicsObject()))
                deck = d;
        QTest::qWait(700); // lets the card's fade, the marked plate and the reveals finish
    }
    ~OpenNotch() { DeckModel::shared().choose(was); }
    QGraphicsObject* cardItem(DeckCard card) const { return deck ? deck->cardItem(card) : nullptr; }
};

} // namespace

// Each card and the whole open notch: frames of the opening at a scale and
// an opacity only blit the picture painted at full size, and at full size on
// the pixel grid, during the motion or at rest, it shows the direct paint.
TEST(ViewCache, PicturesLookAsADirectPaint)
{
    const Frame frames[] = {
        {.name = "opening_small_and_faint", .scale = 0.6, .opacity = 0.3},
        {.name = "opening_nearly_there", .scale = 0.85, .opacity = 0.7},
        {.name = "at_rest", .scale = 1, .opacity = 1},
        {.name = "at_rest_off_the_pixel_grid", .scale = 1, .opacity = 1, .shift = {0.5, 0.25}},
    };
    struct Subject
    {
        const char* name;
        DeckCard card;
        bool wholeNotch = false;
    };
    const Subject subjects[] = {
        {"root_view", DeckCard::today, true},
        {"today", DeckCard::today},
        {"timer", DeckCard::timer},
        {"call", DeckCard::call},
        {"all", DeckCard::all},
        {"tovo", DeckCard::tovo},
    };
    for (const Subject& s : subjects) {
        OpenNotch open(s.card);
        QGraphicsObject* card = open.cardItem(s.card);
        ASSERT_NE(card, nullptr) << s.name;
        ASSERT_NE(BlitCache::of(card), nullptr) << s.name << " is drawn from a picture";
        for (const Frame& f : frames) {
            SCOPED_TRACE(std::string(s.name) + " " + f.name);
            // the card's own fade, or the whole panel's
            QGraphicsItem* faded = s.wholeNotch ? card->topLevelItem() : card;
            faded->setOpacity(f.opacity);
            const QRectF area =
                (s.wholeNotch ? open.n.scene.sceneRect() : card->sceneBoundingRect())
                    .translated(f.shift);
            const QImage direct = shot(open.n.scene, area, f.scale, true);
            // the picture at full size, as the opening paints it
            for (BlitCache* c : caches(open.n.scene))
                c->drop();
            shot(open.n.scene, area, 1, false);
            EXPECT_TRUE(BlitCache::of(card)->holds());
            const int renders = rendersOf(open.n.scene);
            const QImage moving = shot(open.n.scene, area, f.scale, false);
            EXPECT_EQ(rendersOf(open.n.scene), renders) << "a frame of the motion only blits";
            // whole and on its own pixels, the picture is the direct paint itself
            if (f.scale == 1 && f.opacity == 1) {
                EXPECT_LE(largestDifference(direct, moving), 2);
            }
            // come to rest at full size, the picture shows the direct paint
            faded->setOpacity(1);
            const QImage resting = shot(open.n.scene, area, 1, false);
            EXPECT_EQ(rendersOf(open.n.scene), renders) << "the picture outlives the motion";
            EXPECT_LE(largestDifference(shot(open.n.scene, area, 1, true), resting), 2);
            faded->setOpacity(1);
        }
    }
}

// What a card shows anew shows through its picture at the next frame of a
// motion: after a change at rest, and after a change made while the card
// fades, once the fade has run.
TEST(ViewCache, AChangeInsideACardShows)
{
    for (const bool fading : {false, true}) {
        SCOPED_TRACE(fading ? "during_a_fade" : "at_rest");
        OpenNotch open(DeckCard::today);
        QGraphicsObject* card = open.cardItem(DeckCard::today);
        ASSERT_NE(card, nullptr);
        BlitCache* cache = BlitCache::of(card);
        const QRectF area = card->sceneBoundingRect();
        const QImage before = shot(open.n.scene, area, 1, false);
        ASSERT_TRUE(cache->holds());
        // at rest a running desk timer puts its chip on the quiet face; during
        // the fade a mark is laid on it, once, with nothing after it
        if (fading) {
            card->setOpacity(0.5);
            auto* mark = new QGraphicsRectItem(QRectF(120, 20, 60, 30), card);
            mark->setPen(Qt::NoPen);
            mark->setBrush(Qt::white);
        } else {
            DeskTimers::shared().add(5, QStringLiteral("Tea"));
        }
        QCoreApplication::processEvents();
        if (fading) {
            card->setOpacity(1);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !cache->holds(); }, 2000))
                << "once the fade has run, the picture is found old";
        }
        EXPECT_FALSE(cache->holds());
        // the next frame of a motion, half a pixel on
        const QRectF on = area.translated(0.5, 0.25);
        const QImage moving = shot(open.n.scene, on, 1, false);
        EXPECT_LE(largestDifference(moving, shot(open.n.scene, on, 1, true)), 2);
        EXPECT_GT(largestDifference(before, shot(open.n.scene, area, 1, true)), 40)
            << "the change is drawn";
        for (const DeskTimer& t : DeskTimers::shared().timers())
            DeskTimers::shared().cancel(t.id);
    }
}

// A frame that blits a card's picture changes no pixel outside what the
// picture inks: the content layer clips to that, and a clip that misses a
// pixel the card paints would cut it off where the outline bends.
TEST(ViewCache, AFrameChangesNoPixelOutsideWhatThePictureInks)
{
    const Frame frames[] = {
        {.name = "opening_small_and_faint", .scale = 0.6, .opacity = 0.3, .shift = {0.5, 0.25}},
        {.name = "opening_nearly_there", .scale = 0.85, .opacity = 0.7},
        // a throw's overshoot: the picture magnified a little, off its pixels
        {.name = "overshooting", .scale = 1.2, .opacity = 1, .shift = {0.25, 0.5}},
        {.name = "at_rest", .scale = 1, .opacity = 1},
    };
    for (const DeckCard which :
         {DeckCard::today, DeckCard::timer, DeckCard::call, DeckCard::tovo}) {
        OpenNotch open(which);
        QGraphicsObject* card = open.cardItem(which);
        ASSERT_NE(card, nullptr);
        for (const Frame& f : frames) {
            SCOPED_TRACE(std::string(card->metaObject()->className()) + " " + f.name);
            const QRectF area =
                card->sceneBoundingRect().adjusted(-8, -8, 8, 8).translated(f.shift);
            for (BlitCache* c : caches(open.n.scene))
                c->drop();
            shot(open.n.scene, area, 1, false);
            card->setOpacity(f.opacity);
            // the shot's painter: the scene's area onto pixels at its scale
            const Painted::Device device{QTransform::fromTranslate(-area.left(), -area.top()) *
                                             QTransform::fromScale(f.scale, f.scale),
                                         1};
            // null: a card with nothing to show (no call) inks nothing
            const QRectF inked = Painted::inked(card, device);
            if (which == DeckCard::today) {
                EXPECT_GT(inked.top(), Painted::reach(card).top() + 10)
                    << "the card's clear rows above its words are left out";
            }
            const QRect pixels = card->deviceTransform(device.view).mapRect(inked).toAlignedRect();
            const QImage with = shot(open.n.scene, area, f.scale, false);
            card->setVisible(false);
            const QImage without = shot(open.n.scene, area, f.scale, false);
            card->setVisible(true);
            card->setOpacity(1);
            int changed = 0;
            for (int y = 0; y < with.height(); ++y)
                for (int x = 0; x < with.width(); ++x)
                    if (with.pixel(x, y) != without.pixel(x, y)) {
                        ++changed;
                        ASSERT_TRUE(pixels.contains(x, y)) << "(" << x << ", " << y << ")";
                    }
            if (!inked.isNull()) {
                EXPECT_GT(changed, 100) << "the card shows";
            }
        }
    }
}

// A picture kept through a fade that hid a change is painted again at rest:
// that frame shows what the card holds by then, so the picture's old inked
// area no longer bounds it.
TEST(ViewCache, APictureThatMayBeOutOfDateInksNothingKnown)
{
    OpenNotch open(DeckCard::today);
    QGraphicsObject* card = open.cardItem(DeckCard::today);
    ASSERT_NE(card, nullptr);
    BlitCache* cache = BlitCache::of(card);
    // the card's own points on whole pixels, shifted by `shift`
    const QPointF at = card->scenePos();
    const QRectF area(at, card->sceneBoundingRect().size());
    const auto device = [&](const QPointF& shift) {
        return Painted::Device{QTransform::fromTranslate(-at.x() - shift.x(), -at.y() - shift.y()),
                               1};
    };
    // the picture painted off the pixel grid, as during a motion
    const QPointF off(0.5, 0.25);
    for (BlitCache* c : caches(open.n.scene))
        c->drop();
    shot(open.n.scene, area.translated(off), 1, false);
    ASSERT_TRUE(cache->holds());
    const QRectF before = Painted::inked(card, device(off));
    // disabled, the cache leaves the card to paint itself, all of it
    cache->setEnabled(false);
    EXPECT_LT(Painted::inked(card, device(off)).top(), before.top());
    cache->setEnabled(true);
    // a mark in the clear rows above the words, laid on while the card fades
    card->setOpacity(0.5);
    auto* mark = new QGraphicsRectItem(QRectF(120, 4, 60, 8), card);
    mark->setPen(Qt::NoPen);
    mark->setBrush(Qt::white);
    QCoreApplication::processEvents();
    ASSERT_TRUE(cache->holds()) << "the fade keeps the picture";
    EXPECT_EQ(Painted::inked(card, device(off)), before) << "the next frame blits the picture";
    // at rest on whole pixels the card is painted again, mark and all
    EXPECT_LT(Painted::inked(card, device({})).top(), before.top());
    card->setOpacity(1);
    delete mark;
}
