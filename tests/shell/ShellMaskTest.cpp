// The content layer clips with a shape fitted to what its layers reach, not
// always with the whole outline: each frame must show the very pixels the
// whole outline lets through.
#include "notch/LiquidNotch.h"
#include "notch/NotchMotion.h"
#include "shell/ShellView.h"

#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const QSizeF kNotch(190, 32);

// The outlines of an open and a close, every third frame, and of an open
// thrown aside, whose outline leans and whose belly swings both ways.
std::vector<ShellGeometry> outlines()
{
    std::vector<ShellGeometry> out;
    for (const bool thrown : {false, true}) {
        NotchMotion m;
        m.setHapticsEnabled(false);
        auto time = std::make_shared<double>(10);
        m.clock = [time] { return *time; };
        for (const bool open : {true, false}) {
            if (open)
                m.open(thrown ? 1 : 0, thrown ? 60 : 0, thrown ? 1 : 0, std::nullopt,
                       thrown ? NotchMotion::Order::stretch : NotchMotion::Order::drip);
            else
                m.close(thrown ? 1 : 0, thrown ? -1 : 0, std::nullopt);
            for (int i = 0; i < 240 && m.active(); ++i) {
                *time += 1.0 / 120;
                m.step(*time);
                if (i % 3 == 0)
                    out.push_back(ShellGeometry::compute(m, kNotch, false, false));
            }
        }
    }
    return out;
}

// Clips its child to a shape given to it, hung as the content layer hangs.
class Clipper : public QGraphicsObject
{
public:
    Clipper()
    {
        setFlag(ItemClipsChildrenToShape);
        setFlag(ItemHasNoContents);
    }
    QRectF boundingRect() const override { return kNotchFrame; }
    QPainterPath shape() const override { return clip; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
    QPainterPath clip;
};

// Opaque colour over all of its area, edges smoothed where they fall between pixels.
class Layer : public QGraphicsObject
{
public:
    Layer(const QRectF& area, QGraphicsItem* parent)
        : QGraphicsObject(parent)
        , m_area(area)
    {}
    QRectF boundingRect() const override { return m_area; }
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        QLinearGradient ramp(m_area.topLeft(), m_area.bottomRight());
        ramp.setColorAt(0, Qt::white);
        ramp.setColorAt(1, QColor(40, 120, 255));
        p->fillRect(m_area, ramp);
    }

private:
    QRectF m_area;
};

QImage painted(QGraphicsScene& scene, double dpr)
{
    QImage image(int(kNotchFrame.width() * dpr), int(kNotchFrame.height() * dpr),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    scene.render(&p, kNotchFrame, kNotchFrame);
    return image;
}

TEST(ShellMask, TheFittedClipShowsWhatTheWholeOutlineShows)
{
    struct Case
    {
        const char* name;
        QRectF drawn; // what the layers reach, in the panel's frame
    };
    const Case cases[] = {
        // a card of the open panel, crossed by the outline's sides and bottom
        {"card_below_the_top", {88, 32, 464, 108}},
        // the words along the top edge, held once the outline is wide enough
        {"words_along_the_top", {88, -2, 464, 28}},
        // the words and the card together, poking out of a small outline
        // below and above its top edge
        {"words_and_card", {88, -2, 480, 142}},
        {"small_glow_in_the_middle", {290.5, 8.25, 59, 13.5}},
        // just under the bottom edge of an opening outline, met only where
        // its belly bends down
        {"under_a_bent_edge", {200, 70, 240, 12}},
        // below the closed outline, out of it while the outline is small
        {"band_far_below", {120, 200, 400, 40}},
        {"everything", {0, 0, 640, 384}},
    };
    const std::vector<ShellGeometry> frames = outlines();
    ASSERT_GT(frames.size(), 60u);
    std::map<std::string, int> kinds; // how each frame was clipped
    for (const bool porcelain : {false, true})
        for (const Case& c : cases)
            for (size_t i = 0; i < frames.size(); ++i) {
                const ShellGeometry& g = frames[i];
                QGraphicsScene scene(kNotchFrame);
                auto* clipper = new Clipper;
                clipper->setTransform(hangingScale(g));
                scene.addItem(clipper);
                new Layer(c.drawn, clipper);
                const QPainterPath whole = ShellMask::path(g, kNotch, porcelain);
                const QPainterPath fitted =
                    ShellMask::clip(g, kNotch, porcelain, c.drawn.adjusted(-2, -2, 2, 2));
                const QRectF box = fitted.boundingRect();
                ++kinds[fitted == whole              ? "whole"
                        : fitted.elementCount() != 5 ? (box.top() <= 0 ? "cut_at_top"
                                                        : box.top() < c.drawn.top() - 3 - 1e-9
                                                            ? "cut_where_the_bottom_begins"
                                                            : "cut")
                        : box.isEmpty()              ? "nothing"
                                                     : "rectangle"];
                for (const double dpr : {1.0, 2.0}) {
                    SCOPED_TRACE(std::string(c.name) + (porcelain ? " porcelain" : "") + " frame " +
                                 std::to_string(i) + " at " + std::to_string(int(dpr)) + "x");
                    clipper->clip = whole;
                    const QImage want = painted(scene, dpr);
                    clipper->clip = fitted;
                    ASSERT_TRUE(painted(scene, dpr) == want);
                }
            }
    // each cheap way was taken
    for (const char* kind :
         {"cut", "cut_at_top", "cut_where_the_bottom_begins", "nothing", "rectangle"})
        EXPECT_GT(kinds[kind], 0) << kind;
}

} // namespace
