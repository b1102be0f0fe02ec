// The panel's view paints only the regions that changed. These tests keep a
// store of the view's pixels the way a translucent window's backing store
// keeps them (each paint pass clears its region, then the scene paints it)
// and hold it, frame after frame of an open and a close, to what a whole
// paint shows: a region left out would leave a trail or stale pixels.
#include "NotchScene.h"
#include "fakes/ControllerRig.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "shell/NotchPanel.h"
#include "shell/NotchRootView.h"

#include <QAbstractAnimation>
#include <QDateTime>
#include <QGraphicsScene>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A started controller whose view's paint passes are kept, and replayed into
// a store of clear pixels as the window's backing store would hold them.
struct PaintRig
{
    ControllerRig rig;
    NotchHostingView& view = *rig.c->panel().host();
    QImage store{640, 384, QImage::Format_ARGB32_Premultiplied};
    QRegion painted; // viewport regions of the passes not yet replayed
    int passes = 0;
    bool replaying = false;

    PaintRig()
    {
        store.fill(Qt::transparent);
        view.paintPass = [this](const QRegion& region, const std::function<void()>& paint) {
            paint();
            if (replaying)
                return;
            painted += region;
            ++passes;
        };
        settle();
        full(store);
        painted = QRegion();
    }
    ~PaintRig() { view.paintPass = nullptr; }

    // Every posted event and paint handled.
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
    // Each region painted since the last replay: cleared, then painted again.
    void replay()
    {
        replaying = true;
        {
            QPainter p(&store);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            for (const QRect& r : painted)
                p.fillRect(r, Qt::transparent);
        }
        for (const QRect& r : painted)
            view.viewport()->render(&store, r.topLeft(), QRegion(r), QWidget::DrawChildren);
        painted = QRegion();
        replaying = false;
    }
    void full(QImage& image)
    {
        replaying = true;
        image.fill(Qt::transparent);
        view.viewport()->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        replaying = false;
    }
    void frame()
    {
        rig.queue.advance(1.0 / 120);
        rig.c->motion().step(rig.queue.now);
        settle();
        replay();
    }
};

// Where the kept pixels and a whole paint part by more than the raster
// engine's rounding, which blends a little differently inside a region of
// many rectangles than inside one: "" when they agree.
QString disagreement(const QImage& kept, const QImage& whole)
{
    for (int y = 0; y < kept.height(); ++y)
        for (int x = 0; x < kept.width(); ++x) {
            const QRgb a = kept.pixel(x, y);
            const QRgb b = whole.pixel(x, y);
            const int d =
                std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            if (d > 4)
                return QStringLiteral("(%1, %2): kept %3, whole %4")
                    .arg(x)
                    .arg(y)
                    .arg(a, 8, 16, QLatin1Char('0'))
                    .arg(b, 8, 16, QLatin1Char('0'));
        }
    return {};
}

TEST(PartialPaint, OpeningAndClosingLeaveNoTrailAndNoStalePixels)
{
    PaintRig k;
    QImage whole(k.store.size(), QImage::Format_ARGB32_Premultiplied);
    const auto check = [&](const char* what, int frame) {
        k.full(whole);
        EXPECT_EQ(disagreement(k.store, whole), QString()) << what << " frame " << frame;
    };
    k.rig.c->open();
    for (int i = 1; i <= 120; ++i) {
        k.frame();
        if (i % 3 == 0)
            check("open", i);
    }
    k.rig.c->close();
    for (int i = 1; i <= 90; ++i) {
        k.frame();
        if (i % 3 == 0)
            check("close", i);
    }
    EXPECT_GT(k.passes, 100) << "every frame of the motion paints";
}

TEST(PartialPaint, AMovingShapePaintsLessThanThePanel)
{
    PaintRig k;
    k.rig.c->open();
    for (int i = 0; i < 60; ++i)
        k.frame();
    // settling: the outline wobbles about its open size
    long area = 0;
    int passes = 0;
    k.view.paintPass = [&](const QRegion& region, const std::function<void()>& paint) {
        paint();
        ++passes;
        for (const QRect& r : region)
            area += long(r.width()) * r.height();
    };
    for (int i = 0; i < 20 && k.rig.c->motion().active(); ++i) {
        k.rig.queue.advance(1.0 / 120);
        k.rig.c->motion().step(k.rig.queue.now);
        k.settle();
    }
    ASSERT_GT(passes, 0) << "the open notch still settles 0.5 s after it began";
    EXPECT_LT(area / passes, 640 * 384 / 8) << "the band the outline moves through, not the panel";
}

// What the panel paints in 2 s with nothing moving: no pass at all. A clock
// on show may turn to the next minute in the meantime: then the count is
// taken again, once.
void expectStillFor2s(PaintRig& k, const char* what)
{
    for (int i = 0; i < 600 && k.rig.c->motion().active(); ++i)
        k.frame();
    ASSERT_FALSE(k.rig.c->motion().active()) << what << ": the motion comes to rest";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !animating(*k.rig.c->root().scene()); }, 5000))
        << what << ": the transitions end";
    for (int attempt = 0; attempt < 2; ++attempt) {
        k.settle();
        k.passes = 0;
        k.painted = QRegion();
        const int minute = QTime::currentTime().minute();
        QTest::qWait(2000);
        k.settle();
        if (minute != QTime::currentTime().minute())
            continue;
        const QRect r = k.painted.boundingRect();
        EXPECT_EQ(k.passes, 0) << what << ": painted " << r.x() << "," << r.y() << " " << r.width()
                               << "x" << r.height();
        return;
    }
}

TEST(PartialPaint, ANotchAtRestPaintsNothing)
{
    PaintRig k;
    expectStillFor2s(k, "closed");
    k.rig.c->open();
    expectStillFor2s(k, "open");
    k.rig.c->close();
    expectStillFor2s(k, "closed again");
}

} // namespace
