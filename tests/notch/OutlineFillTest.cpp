#include "notch/OutlineFill.h"

#include "notch/LiquidNotch.h"
#include "notch/NotchMotion.h"
#include "ui/MT.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const QSizeF kNotch(190, 32);

using MotionStep = std::function<void(NotchMotion&)>;

// The outlines a motion goes through from rest, every third frame: each step
// starts a move, and runs until the engine rests or two seconds have passed.
std::vector<ShellGeometry> outlinesOf(const std::vector<MotionStep>& steps)
{
    NotchMotion m;
    m.setHapticsEnabled(false);
    auto time = std::make_shared<double>(10);
    m.clock = [time] { return *time; };
    std::vector<ShellGeometry> out;
    for (const MotionStep& step : steps) {
        step(m);
        for (int i = 0; i < 240 && m.active(); ++i) {
            *time += 1.0 / 120;
            m.step(*time);
            if (i % 3 == 0)
                out.push_back(ShellGeometry::compute(m, kNotch, false, false));
        }
    }
    return out;
}

// The outline painted as the shell paints it: hung from the top edge with
// its squash and stretch, with the panel's render hints, at a device pixel
// ratio, in the device pixels `allowed` lets it paint (all of them when
// empty), as a partial repaint does.
QImage painted(const ShellGeometry& g, double dpr, const QRegion& allowed,
               const std::function<void(QPainter&)>& fill)
{
    QImage image(int(kNotchFrame.width() * dpr), int(kNotchFrame.height() * dpr),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    image.paintEngine()->setSystemClip(allowed);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    p.setTransform(hangingScale(g));
    fill(p);
    return image;
}

// The repaints a frame makes, in device pixels: the whole panel, the band
// the outline moved through, that band with a card fading in over the
// outline, and a patchwork of small and tall rectangles across its edges.
std::vector<QRegion> repaints(const QRegion& changed, double dpr)
{
    QRegion patchwork = changed;
    for (int k = 0; k < 6; ++k) {
        patchwork += QRect(160 + 60 * k, 20 + 4 * k, 6, 6);
        patchwork += QRect(190 + 60 * k, 0, 5, 200);
    }
    const QTransform scale = QTransform::fromScale(dpr, dpr);
    return {QRegion(), scale.map(changed), scale.map(changed + QRect(86, 30, 468, 112)),
            scale.map(patchwork)};
}

// The largest difference of any channel of any pixel, and where.
struct Difference
{
    int most = 0;
    QPoint at;
};

Difference difference(const QImage& a, const QImage& b);

// Paints `g` both ways in each of `allowed` and finds them no more than 2
// apart in any channel.
void expectLikeAWholePathFill(const ShellGeometry& g, double dpr,
                              const std::vector<QRegion>& allowed, const QColor& colour)
{
    for (const QRegion& in : allowed) {
        const QImage whole = painted(
            g, dpr, in, [&](QPainter& p) { p.fillPath(LiquidNotch{g}.path(kNotchFrame), colour); });
        const QImage cheap = painted(
            g, dpr, in, [&](QPainter& p) { OutlineFill::fill(&p, g, kNotchFrame, colour); });
        const Difference d = difference(whole, cheap);
        ASSERT_LE(d.most, 2) << "at pixel " << d.at.x() << "," << d.at.y() << " in "
                             << in.rectCount() << " rectangles of repaint";
    }
}

Difference difference(const QImage& a, const QImage& b)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int m = std::max(
                {std::abs(qRed(ra[x]) - qRed(rb[x])), std::abs(qGreen(ra[x]) - qGreen(rb[x])),
                 std::abs(qBlue(ra[x]) - qBlue(rb[x])), std::abs(qAlpha(ra[x]) - qAlpha(rb[x]))});
            if (m > d.most)
                d = {m, QPoint(x, y)};
        }
    }
    return d;
}

TEST(OutlineFill, FillsEachOutlineOfAnOpenAndACloseAsAWholePathFillDoes)
{
    using Order = NotchMotion::Order;
    using Key = NotchMotion::Key;
    struct Motion
    {
        const char* name;
        std::vector<MotionStep> steps;
    };
    const Motion motions[] = {
        {"drip_centred",
         {[](NotchMotion& m) { m.open(0, 0, 0, std::nullopt, Order::drip); },
          [](NotchMotion& m) { m.close(0, 0, std::nullopt); }}},
        // a throw and an entry offset: the outline leans and its belly swings
        {"stretch_thrown_aside",
         {[](NotchMotion& m) { m.open(1, 60, 1, std::nullopt, Order::stretch); },
          [](NotchMotion& m) { m.close(1, -1, std::nullopt); }}},
        // files dropped on the open notch: it gulps and wobbles, then a
        // droplet hovering under the closed one bulges its bottom edge
        {"dropped_on_then_bulging",
         {[](NotchMotion& m) { m.open(0, 0, 0, std::nullopt, Order::drip); },
          [](NotchMotion& m) { m.impulseDrop(true); },
          [](NotchMotion& m) { m.close(0, 0, std::nullopt); },
          [](NotchMotion& m) {
              m.set(Key::bulgeX, 30, 0);
              m.retarget(Key::bulge, 1, MT::stretch);
          }}},
    };
    for (const Motion& motion : motions) {
        const std::vector<ShellGeometry> outlines = outlinesOf(motion.steps);
        ASSERT_GT(outlines.size(), 40u) << motion.name;
        for (size_t i = 0; i < outlines.size(); ++i) {
            const ShellGeometry& g = outlines[i];
            // what the outline changed since the frame before, the repaint of an animation
            QRegion changed;
            if (i > 0)
                for (const QRectF& r : LiquidNotch::changed(outlines[i - 1], g, kNotchFrame))
                    changed += r.toAlignedRect();
            // the notch's own, and another opaque colour every other frame:
            // what is kept from the frame before holds the colour before
            const QColor colour = i % 2 ? QColor(239, 236, 229) : QColor(Qt::black);
            for (const double dpr : {1.0, 2.0}) {
                SCOPED_TRACE(std::string(motion.name) + " frame " + std::to_string(3 * i) + " at " +
                             std::to_string(int(dpr)) + "x");
                // the cheap way, not the whole path it falls back to
                const QTransform device = hangingScale(g) * QTransform::fromScale(dpr, dpr);
                ASSERT_TRUE(OutlineFill::pieces(g, kNotchFrame, device).has_value());
                expectLikeAWholePathFill(g, dpr, repaints(changed, dpr), colour);
            }
        }
    }
}

// Outlines no motion of these passes through, each at a spot of the cut.
TEST(OutlineFill, FillsOutlinesAtTheEdgesOfItsCutAsAWholePathFillDoes)
{
    const auto outline = [](double width, double height, double top, double bottom, double belly) {
        return ShellGeometry{.width = width,
                             .height = height,
                             .topRadius = top,
                             .bottomRadius = bottom,
                             .belly = belly};
    };
    struct Case
    {
        const char* name;
        ShellGeometry g;
    };
    const Case cases[] = {
        // the sides fall on whole pixels: no column of theirs is partly covered
        {"sides_on_whole_pixels", outline(200, 32, 6, 10, 0)},
        {"sides_on_whole_pixels_belly_bent", outline(200, 60, 6, 14, 5)},
        // the middle narrower than the columns painted with each side
        {"narrow_middle", outline(19, 40, 6, 2, 0)},
        {"narrow_middle_belly_bent_up", outline(20.3, 44.6, 6, 3, -2)},
    };
    for (const Case& c : cases)
        for (const double dpr : {1.0, 2.0}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(int(dpr)) + "x");
            const QTransform device = hangingScale(c.g) * QTransform::fromScale(dpr, dpr);
            ASSERT_TRUE(OutlineFill::pieces(c.g, kNotchFrame, device).has_value());
            const QRect reach = LiquidNotch::reach(c.g, kNotchFrame).toAlignedRect();
            // the reach's right half, and a strip down the left side
            const QRegion part = QRegion(reach.adjusted(reach.width() / 2, 0, 2, 2)) +
                                 QRect(reach.left() - 2, 0, 6, reach.bottom() + 2);
            expectLikeAWholePathFill(c.g, dpr, repaints(part, dpr), Qt::black);
        }
}

// A clip the painter sets itself, as a parent clipping its children does,
// holds under the pieces' own clips, in a whole and in a partial repaint.
TEST(OutlineFill, KeepsToAClipOfThePaintersOwn)
{
    const std::vector<ShellGeometry> outlines = outlinesOf(
        {[](NotchMotion& m) { m.open(0, 0, 0, std::nullopt, NotchMotion::Order::drip); }});
    ASSERT_GT(outlines.size(), 20u);
    // across the middle and one side, down through the bottom edge
    const QRectF clip(150, 10, 260, 300);
    for (size_t i = 1; i < outlines.size(); i += 4) {
        const ShellGeometry& g = outlines[i];
        QRegion changed;
        for (const QRectF& r : LiquidNotch::changed(outlines[i - 1], g, kNotchFrame))
            changed += r.toAlignedRect();
        for (const QRegion& allowed : {QRegion(), changed}) {
            SCOPED_TRACE("frame " + std::to_string(3 * i) + (allowed.isEmpty() ? "" : " partly"));
            const auto clipped = [&](const std::function<void(QPainter&)>& fill) {
                return painted(g, 1, allowed, [&](QPainter& p) {
                    p.setClipRect(clip);
                    fill(p);
                });
            };
            const QImage whole = clipped(
                [&](QPainter& p) { p.fillPath(LiquidNotch{g}.path(kNotchFrame), Qt::black); });
            const QImage cheap =
                clipped([&](QPainter& p) { OutlineFill::fill(&p, g, kNotchFrame, Qt::black); });
            const Difference d = difference(whole, cheap);
            ASSERT_LE(d.most, 2) << "at pixel " << d.at.x() << "," << d.at.y();
        }
    }
}

} // namespace
