// The drop's views: the keyframe tracks of a flight, the shake and dissolve
// of tiles, and the layer of rings and ghosts, rendered offscreen into
// renders/ beside the test binary for a look by eye.
#include "fakes/FakeWorkQueue.h"
#include "shelf/DropFX.h"
#include "shelf/Keyframes.h"
#include "shelf/Shelf.h"
#include "shelf/views/Dissolve.h"
#include "shelf/views/DropFXLayer.h"
#include "shelf/views/FlightGhost.h"
#include "shelf/views/RippleRing.h"
#include "shelf/views/ShakeOnce.h"
#include "support/Until.h"
#include "ui/MT.h"

#include <QCoreApplication>
#include <QDir>
#include <QGraphicsBlurEffect>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QPointF kDropViewsDrop(420, 120);

class DropViews : public testing::Test
{
protected:
    void SetUp() override { MT::resetForSelfTest(MT::Temperament::lively, false); }
    void TearDown() override { MT::resetForSelfTest(MT::Temperament::lively, false); }
};

TEST_F(DropViews, TracksJoinWithoutJumpsAndTheGhostHopsBeforeItFalls)
{
    // a drop level with its slot: the path shows only the hop and the fall
    const DropFX::Tracks t = DropFX::keyframes({420, 98}, {132, 98}, 1);
    EXPECT_NEAR(t.x.duration(), 0.48, 1e-12);
    EXPECT_NEAR(t.y.duration(), 0.54, 1e-12);
    EXPECT_NEAR(t.scale.duration(), 0.46, 1e-12);
    EXPECT_NEAR(t.angle.duration(), 0.56, 1e-12);
    double highest = 98;
    double prev = t.y.at(98, 0).value;
    for (double s = 0.001; s <= 0.56; s += 0.001) {
        const double y = t.y.at(98, s).value;
        EXPECT_LT(std::abs(y - prev), 1.0) << "at " << s;
        prev = y;
        highest = std::min(highest, y);
    }
    EXPECT_LT(highest, 98 - 13);
    EXPECT_NEAR(t.angle.at(0, 0.1).value, 6, 1e-9); // the tilt, one side
    EXPECT_NEAR(DropFX::keyframes({}, {}, -1).angle.at(0, 0.1).value, -6, 1e-9);
    EXPECT_NEAR(t.scale.at(1.15, 0.0).value, 1.15, 1e-12);
}

TEST_F(DropViews, ACubicKeyframeEndsAtItsTargetWithItsEndVelocity)
{
    const Keyframes::Track t({Keyframes::Linear{.to = 10, .duration = 1},
                              Keyframes::Cubic{.to = 0, .duration = 2, .endVelocity = 3}});
    EXPECT_NEAR(t.at(0, 0.5).value, 5, 1e-12);
    const Keyframes::Sample join = t.at(0, 1 + 1e-9);
    EXPECT_NEAR(join.value, 10, 1e-6);
    EXPECT_NEAR(join.velocity, 10, 1e-6); // it carries the linear speed on
    const Keyframes::Sample end = t.at(0, 3 - 1e-9);
    EXPECT_NEAR(end.value, 0, 1e-6);
    EXPECT_NEAR(end.velocity, 3, 1e-6);
    EXPECT_EQ(t.at(0, 99).value, 0);
}

// A shelf tile's stand-in.
struct Tile : QGraphicsObject
{
    QRectF boundingRect() const override { return {0, 0, 88, 68}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
};

TEST_F(DropViews, ATileShakesOnceForEachNewCountButNotUnderReducedMotion)
{
    Tile item;
    ShakeOnce shake(&item);
    shake.setCount(2);
    ASSERT_TRUE(until([&] { return !shake.shaking(); }));
    shake.setCount(2);
    EXPECT_FALSE(shake.shaking());
    shake.setCount(3);
    EXPECT_TRUE(shake.shaking());
    shake.setTime(0.08);
    EXPECT_NEAR(shake.offset(), -5, 1e-9);
    EXPECT_NEAR(item.sceneTransform().dx(), -5, 1e-4);
    EXPECT_EQ(item.pos(), QPointF()); // the layout's position stays
    shake.setTime(0.24);
    EXPECT_NEAR(shake.offset(), -2, 1e-9);
    ASSERT_TRUE(until([&] { return !shake.shaking(); }));
    EXPECT_EQ(shake.offset(), 0);

    MT::resetForSelfTest(MT::Temperament::lively, true);
    shake.setCount(4);
    EXPECT_FALSE(shake.shaking());
    EXPECT_EQ(shake.offset(), 0);
}

TEST_F(DropViews, DissolveShrinksBlursAndFades)
{
    EXPECT_EQ(Dissolve::look(0, false), (Dissolve::Look{1, 0, 1}));
    EXPECT_EQ(Dissolve::look(1, false), (Dissolve::Look{0.4, 6, 0}));
    EXPECT_EQ(Dissolve::look(1, true), (Dissolve::Look{1, 0, 0}));

    Tile item;
    Dissolve dissolve(&item);
    dissolve.setP(1);
    auto* blur = qobject_cast<QGraphicsBlurEffect*>(item.graphicsEffect());
    ASSERT_NE(blur, nullptr);
    EXPECT_EQ(blur->blurRadius(), 6);
    EXPECT_EQ(item.opacity(), 0);
    // about its centre: the centre stays where it was
    const QPointF centre = item.sceneTransform().map(QPointF(44, 34));
    EXPECT_NEAR(centre.x(), 44, 1e-4);
    EXPECT_NEAR(centre.y(), 34, 1e-4);
    EXPECT_NEAR(item.sceneTransform().map(QPointF(0, 0)).x(), 44 - 0.4 * 44, 1e-4);
    dissolve.setP(0);
    EXPECT_EQ(item.graphicsEffect(), nullptr);
    EXPECT_EQ(item.opacity(), 1);
    EXPECT_TRUE(item.sceneTransform().isIdentity());
}

// The drop effects of a demo shelf, drawn by the layer in a scene of the panel's size.
struct Layer
{
    FakeWorkQueue queue;
    Shelf shelf{std::vector<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/views/a.txt"))}};
    DropFX fx{&shelf, queue};
    QGraphicsScene scene{QRectF(0, 0, 640, 384)};
    DropFXLayer* layer = new DropFXLayer(&fx);

    Layer()
    {
        fx.geometry = [] { return DropFX::Geometry{QSizeF(185, 32), 0}; };
        scene.addItem(layer);
    }
    std::vector<QUrl> dropped(int n)
    {
        std::vector<QUrl> out;
        for (int i = 0; i < n; ++i)
            out.push_back(QUrl::fromLocalFile(QStringLiteral("/tmp/views/new%1.txt").arg(i)));
        return out;
    }
    void drop(int n)
    {
        std::vector<DropFX::Source> sources;
        for (const QUrl& u : dropped(n))
            sources.push_back(DropFX::Source::file(u));
        fx.perform(kDropViewsDrop, sources);
    }
    QImage render()
    {
        QImage image(1280, 768, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(20, 20, 22)); // the black of the open panel
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        scene.render(&p, QRectF(0, 0, 1280, 768), scene.sceneRect());
        return image;
    }
};

TEST_F(DropViews, GhostsStandAboveRingsAndLeaveWithTheirFlights)
{
    Layer l;
    l.drop(2);
    ASSERT_EQ(l.layer->ghostCount(), 2);
    ASSERT_EQ(l.layer->ringCount(), 1);
    const DropFX::Flight& first = l.fx.flights()[0];
    const DropFX::Flight& second = l.fx.flights()[1];
    FlightGhost* a = l.layer->ghost(first.id);
    FlightGhost* b = l.layer->ghost(second.id);
    RippleRing* ring = l.layer->ring(l.fx.ripples()[0].id);
    EXPECT_GT(a->zValue(), ring->zValue());
    EXPECT_GT(b->zValue(), a->zValue());
    // before launch a ghost waits at the drop point at 1.15 size
    EXPECT_EQ(a->pos(), kDropViewsDrop);
    EXPECT_DOUBLE_EQ(a->scale(), 1.15);
    l.queue.advance(0.1);
    EXPECT_TRUE(a->flying());
    l.queue.advance(5);
    EXPECT_EQ(l.layer->ghostCount(), 0);
    EXPECT_EQ(l.layer->ringCount(), 0);
    EXPECT_EQ(l.shelf.items().size(), 3u);
}

TEST_F(DropViews, AGhostMidFlightDrawsAboveItsRing)
{
    Layer l;
    l.drop(1);
    l.queue.advance(0); // launched
    const DropFX::Flight f = l.fx.flights()[0];
    FlightGhost* ghost = l.layer->ghost(f.id);
    RippleRing* ring = l.layer->ring(l.fx.ripples()[0].id);
    ASSERT_TRUE(ghost && ring);
    // hold both halfway: the ghost has hopped up and is heading for slot 1
    ghost->setTime(0.12);
    ring->setProgress(0.4);
    const DropFX::Pose pose = ghost->pose();
    EXPECT_LT(pose.y, kDropViewsDrop.y() - 8);
    EXPECT_LT(pose.x, kDropViewsDrop.x());
    const QImage image = l.render();
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/renders");
    QDir().mkpath(dir);
    ASSERT_TRUE(image.save(dir + QStringLiteral("/drop-ghost-midflight.png")));

    const auto bright = [&image](QPointF panel) {
        const QColor c = image.pixelColor((panel * 2).toPoint());
        return std::max({c.red(), c.green(), c.blue()});
    };
    // the ring's stroke on its right, where no ghost lies: white over the black
    const double r = RippleRing::diameter * 0.4 / 2;
    EXPECT_GT(bright(kDropViewsDrop + QPointF(r, 0)), 40);
    // the ghost's icon around its pose, well above the ring's centre; an
    // outlined theme icon is hollow in its middle, so look over its face
    int ghostInk = 0;
    for (double dx = -10; dx <= 10; dx += 1)
        for (double dy = -10; dy <= 10; dy += 1)
            ghostInk = std::max(ghostInk, bright(QPointF(pose.x + dx, pose.y + dy)));
    EXPECT_GT(ghostInk, 40);
    EXPECT_LT(bright(kDropViewsDrop + QPointF(r + 6, 0)), 30); // beside the ring: the panel
}

} // namespace
