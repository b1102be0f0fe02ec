#include "shell/HoldRing.h"

#include "notch/LiquidNotch.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "notch/PointerField.h"
#include "shell/RimLight.h"
#include "shell/ShellView.h"
#include "support/PngDir.h"

#include <QDir>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using Key = NotchMotion::Key;

TEST(HoldRing, ProgressFillsInAFractionOfASecondTimesSlowMotion)
{
    struct Case
    {
        const char* name;
        double elapsed;
        double slowmo;
        bool reduce;
        double want;
    };
    const Case cases[] = {
        {"first_frame", 0, 1, false, 0},
        {"half_way", 0.14, 1, false, 0.5},
        {"complete", 0.28, 1, false, 1},
        {"held_longer_stays_complete", 3, 1, false, 1},
        {"clock_before_start", -0.1, 1, false, 0},
        {"slow_motion_half_way", 1.4, 10, false, 0.5},
        {"slow_motion_not_yet_complete", 2.7, 10, false, 2.7 / 2.8},
        {"slow_motion_complete", 2.8, 10, false, 1},
        {"reduce_motion_complete_at_once", 0, 1, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(HoldRing::progress(500 + c.elapsed, 500, c.slowmo, c.reduce), c.want, 1e-9);
    }
}

TEST(HoldRing, OutsetMovesInsideTheRimAsThePeekOpens)
{
    const std::pair<double, double> cases[] = {
        {0, 1}, {-1, 1}, {0.25, -0.25}, {0.5, -1.5}, {2, -1.5},
    };
    for (const auto& [pk, want] : cases) {
        SCOPED_TRACE(pk);
        EXPECT_NEAR(HoldRing::outset(pk), want, 1e-12);
    }
}

ShellGeometry closedShell()
{
    ShellGeometry g;
    g.width = 230;
    g.height = 32;
    g.topRadius = 6;
    g.bottomRadius = 14;
    g.offsetX = 8;
    return g;
}

TEST(HoldRing, TrimKeepsTheShareOfTheLengthFromTheStart)
{
    const ShellGeometry g = closedShell();
    const QPainterPath rim = LiquidNotch::rimPath(g, kNotchFrame, 1);
    const double total = rim.length();

    EXPECT_TRUE(HoldRing::trimmed(rim, 0).isEmpty());
    EXPECT_TRUE(HoldRing::trimmed(rim, -0.5).isEmpty());
    EXPECT_EQ(HoldRing::trimmed(rim, 1), rim);
    for (const double share : {0.1, 0.25, 0.5, 0.8, 0.99}) {
        SCOPED_TRACE(share);
        const QPainterPath part = HoldRing::trimmed(rim, share);
        EXPECT_NEAR(part.length(), share * total, 0.005 * total);
        EXPECT_EQ(part.elementAt(0).x, rim.elementAt(0).x);
    }
    // the rim is symmetric, so half of it ends at the middle of the bottom
    const QRectF box = LiquidNotch::box(g, kNotchFrame);
    const QPointF half = HoldRing::trimmed(rim, 0.5).currentPosition();
    EXPECT_NEAR(half.x(), box.center().x(), 0.3);
    EXPECT_NEAR(half.y(), box.bottom() + 1, 0.01);

    QPainterPath line;
    line.moveTo(0, 0);
    line.lineTo(100, 0);
    line.lineTo(100, 100);
    EXPECT_EQ(HoldRing::trimmed(line, 0.75).currentPosition(), QPointF(100, 50));
}

struct Notch
{
    NotchMotion motion;
    NotchState state;
    PointerField pointer;
    QGraphicsScene scene{kNotchFrame};
    double now = 1000;
    HoldRing* ring = nullptr;

    Notch()
    {
        ring = new HoldRing(&motion, &state);
        ring->clock = [this] { return now; };
        scene.addItem(ring);
    }
    ShellGeometry g() const
    {
        return ShellGeometry::compute(motion, state.notchSize(), true, false);
    }
    QImage render(double scale = 1)
    {
        QImage img(int(640 * scale), int(384 * scale), QImage::Format_ARGB32_Premultiplied);
        img.fill(QColor(40, 44, 52));
        QPainter p(&img);
        scene.render(&p, QRectF(img.rect()), kNotchFrame);
        return img;
    }
};

int peak(const QImage& img, QPointF at)
{
    int best = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            best = std::max(best, qGreen(img.pixel(int(at.x()) + dx, int(at.y()) + dy)));
    return best;
}

TEST(HoldRing, DrawsItselfAlongTheRimWhileTheHoldRuns)
{
    Notch n;
    EXPECT_FALSE(n.ring->shown());
    EXPECT_FALSE(n.ring->isVisible()) << "no paint pass without a hold";
    const QRectF box = LiquidNotch::box(n.g(), kNotchFrame);
    const double t = n.g().topRadius;
    const QPointF left(box.left() + t - 1, box.center().y());
    const QPointF right(box.right() - t + 1, box.center().y());
    const int background = qGreen(QColor(40, 44, 52).rgb());

    n.state.setHoldRingStart(n.now);
    EXPECT_TRUE(n.ring->frameTimerRunning());
    n.now += 0.14;
    n.ring->refresh();
    ASSERT_TRUE(n.ring->shown());
    EXPECT_NEAR(n.ring->shown()->progress, 0.5, 1e-9);
    EXPECT_TRUE(n.ring->isVisible());
    // it takes the rim's room, not the panel's
    EXPECT_LT(n.ring->boundingRect().width(), box.width() + 8);
    EXPECT_LT(n.ring->boundingRect().height(), box.height() + 8);
    QImage img = n.render();
    EXPECT_GT(peak(img, left), 120); // drawn from the top of the left side
    EXPECT_EQ(peak(img, right), background);

    n.now += 0.2;
    n.ring->refresh();
    img = n.render();
    EXPECT_GT(peak(img, right), 120);
    EXPECT_FALSE(n.ring->frameTimerRunning()); // complete: nothing left to animate

    n.state.setHoldRingStart(std::nullopt);
    EXPECT_FALSE(n.ring->shown());
    EXPECT_FALSE(n.ring->isVisible());
    EXPECT_EQ(peak(n.render(), left), background);
}

TEST(HoldRing, ReducedMotionDrawsTheRingCompleteFromItsFirstFrame)
{
    MT::resetForSelfTest(MT::Temperament::lively, true);
    Notch n;
    n.state.setHoldRingStart(n.now);
    const std::optional<HoldRing::Ring> first = n.ring->shown();
    const bool framing = n.ring->frameTimerRunning();
    MT::resetForSelfTest(MT::Temperament::lively, false);

    ASSERT_TRUE(first);
    EXPECT_EQ(first->progress, 1);
    EXPECT_FALSE(framing);
}

TEST(HoldRing, FramesStopWhileTheLayerIsHidden)
{
    Notch n;
    n.state.setHoldRingStart(n.now);
    ASSERT_TRUE(n.ring->frameTimerRunning());
    n.ring->hide();
    EXPECT_FALSE(n.ring->frameTimerRunning());
    n.ring->show();
    EXPECT_TRUE(n.ring->frameTimerRunning());
    n.scene.removeItem(n.ring);
    EXPECT_FALSE(n.ring->frameTimerRunning());
    delete n.ring;
}

// Renders the shell with the rim light and a half-drawn ring at scale 2, for
// looking at; the pixels that matter are checked above.
TEST(HoldRing, SnapshotsWithTheRimLight)
{
    const QString dir = lightsPngDir();
    ASSERT_TRUE(QDir(dir).exists());

    Notch n;
    auto* shell = new ShellView(&n.motion, &n.state, nullptr);
    shell->setZValue(-1);
    n.scene.addItem(shell);
    auto* rim = new RimLight(&n.motion, &n.pointer, &n.state);
    rim->clock = [&n] { return n.now; };
    n.scene.addItem(rim);

    n.motion.jump(Key::touch, 1);
    n.state.setHoldRingStart(n.now - 0.2);
    n.ring->refresh();
    const QImage closed = n.render(2);
    EXPECT_EQ(closed.pixelColor(640, 20), QColor(Qt::black));
    EXPECT_TRUE(closed.save(dir + QStringLiteral("/ring-closed.png")));

    n.motion.jump(Key::touch, 0);
    n.motion.jump(Key::ph, 1);
    n.motion.jump(Key::pw, 1);
    n.pointer.hoverPanel(QPointF(180, 120), QRectF(60, 0, 520, 152));
    n.now += 5;
    rim->refresh();
    n.state.setHoldRingStart(std::nullopt);
    const QImage open = n.render(2);
    EXPECT_EQ(open.pixelColor(640, 200), QColor(Qt::black));
    EXPECT_TRUE(open.save(dir + QStringLiteral("/rim-open-panel.png")));
}

} // namespace
