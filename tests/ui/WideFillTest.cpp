#include "ui/WideFill.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A wide box with rounded bottom corners whose bottom edge bends by `belly`
// points: the shape that sends the scanline converter into its slow retries.
QPainterPath box(double belly)
{
    const double l = 59.65, r = 580.35, b = 153.3, t = 14, br = 24;
    QPainterPath p;
    p.moveTo(l, 0);
    p.quadTo(l + t, 0, l + t, t);
    p.lineTo(l + t, b - br);
    p.quadTo(l + t, b, l + t + br, b);
    p.quadTo(320, b + 2 * belly, r - t - br, b);
    p.quadTo(r - t, b, r - t, b - br);
    p.lineTo(r - t, t);
    p.quadTo(r - t, 0, r, 0);
    p.closeSubpath();
    return p;
}

struct Paint
{
    double scale = 1;
    QPointF shift;
};

QImage painted(const Paint& how, const std::function<void(QPainter&)>& draw)
{
    QImage image(int(640 * how.scale), int(384 * how.scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(how.scale, how.scale);
    p.translate(how.shift);
    draw(p);
    return image;
}

TEST(WideFill, FillsABentWideShapeAsAWholeFillDoesButForItsSmoothedEdge)
{
    const Paint cases[] = {{1, {}}, {1, {0.3, 0.45}}, {2, {}}, {0.97, {-0.2, 0}}};
    // none, or parts well inside the box: its middle, and a step of its corners
    const QList<QRectF> solids[] = {{}, {{98.65, 0, 442.7, 120}, {74.65, 0, 490.7, 100}}};
    for (const Paint& how : cases)
        for (const QList<QRectF>& solid : solids) {
            SCOPED_TRACE(std::to_string(how.scale) + (solid.isEmpty() ? "" : " with solid parts"));
            const QPainterPath path = box(4);
            const QImage whole = painted(how, [&](QPainter& p) { p.fillPath(path, Qt::black); });
            const QImage pieces =
                painted(how, [&](QPainter& p) { WideFill::fill(&p, path, Qt::black, solid); });
            // away from the smoothed edge: fully covered or untouched alike, so
            // no seam where the pieces meet and nothing where there is no shape
            const auto flat = [&whole](int x, int y) {
                const int a = qAlpha(whole.pixel(x, y));
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (qAlpha(whole.pixel(x + dx, y + dy)) != a)
                            return false;
                return true;
            };
            for (int y = 1; y + 1 < whole.height(); ++y)
                for (int x = 1; x + 1 < whole.width(); ++x) {
                    const int a = qAlpha(whole.pixel(x, y));
                    const int b = qAlpha(pieces.pixel(x, y));
                    if (flat(x, y))
                        ASSERT_EQ(b, a) << x << "," << y;
                    else
                        ASSERT_LE(std::abs(a - b), 32) << x << "," << y;
                }
        }
}

TEST(WideFill, FillsAShapeWithoutLongBentCurvesWhole)
{
    for (const Paint& how : {Paint{1, {0.3, 0}}, Paint{2, {}}}) {
        const QPainterPath path = box(0); // its bottom edge lies straight
        EXPECT_FALSE(WideFill::needsSlices(path, QTransform::fromScale(how.scale, how.scale)));
        EXPECT_EQ(painted(how, [&](QPainter& p) { WideFill::fill(&p, path, Qt::black); }),
                  painted(how, [&](QPainter& p) { p.fillPath(path, Qt::black); }));
    }
    EXPECT_TRUE(WideFill::needsSlices(box(0.05), QTransform()));
}

TEST(WideFill, CutKeepsWhatLiesInsideTheRectangle)
{
    const QPainterPath path = box(4);
    const QRectF r(300, 100, 96, 80);
    const QPainterPath cut = WideFill::cut(path, r);
    EXPECT_TRUE(r.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(cut.controlPointRect()));
    for (const QPointF p : {QPointF(310, 110), QPointF(390, 150), QPointF(320, 156)})
        EXPECT_EQ(cut.contains(p), path.contains(p)) << p.x() << "," << p.y();
    EXPECT_TRUE(WideFill::cut(path, QRectF(600, 0, 20, 20)).isEmpty());
}

} // namespace
