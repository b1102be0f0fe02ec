#include "notch/LiquidNotch.h"

#include "notch/NotchMotion.h"
#include "ui/MT.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Key = NotchMotion::Key;

const QRectF kFrame(0, 0, 640, 384);

ShellGeometry geometry(double width, double height, double top, double bottom)
{
    ShellGeometry g;
    g.width = width;
    g.height = height;
    g.topRadius = top;
    g.bottomRadius = bottom;
    return g;
}

bool passesThrough(const QPainterPath& p, QPointF point)
{
    for (int i = 0; i < p.elementCount(); ++i)
        if (std::abs(p.elementAt(i).x - point.x()) < 1e-9 &&
            std::abs(p.elementAt(i).y - point.y()) < 1e-9 && !p.elementAt(i).isCurveTo())
            return true;
    return false;
}

double lowest(const QPainterPath& p)
{
    return p.boundingRect().bottom();
}

// ---- the box and the corners ----

TEST(LiquidNotch, HangsCentredFromTheTopEdge)
{
    const ShellGeometry g = geometry(197, 32, 6, 10);
    const QRectF b = LiquidNotch{g}.path(kFrame).boundingRect();
    EXPECT_DOUBLE_EQ(b.left(), 320 - 98.5);
    EXPECT_DOUBLE_EQ(b.right(), 320 + 98.5);
    EXPECT_DOUBLE_EQ(b.top(), 0);
    EXPECT_DOUBLE_EQ(b.bottom(), 32);
}

TEST(LiquidNotch, BottomRadiusIsHeldToWhatFits)
{
    struct Case
    {
        const char* name;
        ShellGeometry g;
        double br;
    };
    const Case cases[] = {
        {"fits", geometry(197, 32, 6, 10), 10},
        {"narrower_than_the_shoulders", geometry(10, 32, 6, 10), 0},
        {"no_taller_than_the_shoulders", geometry(197, 6, 6, 10), 0},
        {"half_the_bottom_edge", geometry(40, 100, 6, 30), 14},
        {"height_below_the_shoulders", geometry(300, 20, 6, 30), 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LiquidNotch::effectiveBottomRadius(c.g, LiquidNotch::box(c.g, kFrame)), c.br);
    }
}

// ---- belly and bulge ----

struct BottomCase
{
    const char* name;
    double width;
    double bulgeDepth;
    double belly;
    double wantBelow; // how far the lowest point hangs under the box
};

TEST(LiquidNotch, BottomEdgeCarriesBulgeOrBelly)
{
    // with top radius 6 and bottom radius 10 the straight edge is width - 32
    const BottomCase cases[] = {
        {"straight_without_belly", 300, 0, 0, 0},
        {"belly_sags_by_itself", 300, 0, 5, 5},
        {"belly_bends_up", 300, 0, -3, 0},
        {"bulge_at_exactly_half_a_point_is_off", 300, 0.5, 0, 0},
        {"bulge_just_over_half_a_point", 300, 0.51, 0, 0.51},
        {"deep_bulge_replaces_the_belly", 300, 20, 5, 20},
        {"edge_of_exactly_70_takes_the_belly", 102, 20, 4, 4},
        {"edge_just_over_70_takes_the_bulge", 102.5, 20, 4, 20},
    };
    for (const BottomCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShellGeometry g = geometry(c.width, 100, 6, 10);
        g.bulgeDepth = c.bulgeDepth;
        g.belly = c.belly;
        EXPECT_NEAR(lowest(LiquidNotch{g}.path(kFrame)) - 100, c.wantBelow, 1e-9);
    }
}

TEST(LiquidNotch, BulgeStaysOnTheStraightEdge)
{
    ShellGeometry g = geometry(300, 100, 6, 10);
    g.bulgeDepth = 20;
    const double left = 320 - 150 + 16;
    const double right = 320 + 150 - 16;
    struct Case
    {
        double bulgeX;
        double centre;
    };
    const Case cases[] = {{0, 320}, {-1000, left + 35}, {1000, right - 35}, {40, 360}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bulgeX);
        g.bulgeX = c.bulgeX;
        const QPainterPath p = LiquidNotch{g}.path(kFrame);
        EXPECT_TRUE(p.contains(QPointF(c.centre, 119)));
        EXPECT_FALSE(p.contains(QPointF(c.centre - 36, 101)));
        EXPECT_FALSE(p.contains(QPointF(c.centre + 36, 101)));
    }
}

TEST(LiquidNotch, OffsetMovesTheOutlineButNotTheBulgeCentre)
{
    ShellGeometry g = geometry(300, 100, 6, 10);
    g.offsetX = 40;
    const QRectF b = LiquidNotch{g}.path(kFrame).boundingRect();
    EXPECT_DOUBLE_EQ(b.left(), 320 - 150 + 40);
    g.bulgeDepth = 20;
    const QPainterPath p = LiquidNotch{g}.path(kFrame);
    EXPECT_TRUE(p.contains(QPointF(320, 119))); // measured from the frame's middle
    EXPECT_FALSE(p.contains(QPointF(360, 119)));
}

// ---- the open pieces ----

TEST(LiquidNotch, RimPathIsOpenAndPushedOut)
{
    const ShellGeometry g = geometry(520, 152, 14, 24);
    const QPainterPath rim = LiquidNotch::rimPath(g, kFrame, 3);
    const QRectF b = rim.boundingRect();
    EXPECT_DOUBLE_EQ(b.left(), 60 - 3);
    EXPECT_DOUBLE_EQ(b.right(), 580 + 3);
    EXPECT_DOUBLE_EQ(b.bottom(), 155);
    EXPECT_NE(rim.elementAt(0).x, rim.elementAt(rim.elementCount() - 1).x);
}

TEST(LiquidNotch, NegativeOutsetSquaresTheRimButNotTheHalves)
{
    // sides at xl = 176 + 20 = 196, bottom at 100 - 20 = 80, br + o = -10
    const ShellGeometry g = geometry(300, 100, 6, 10);
    const QPainterPath rim = LiquidNotch::rimPath(g, kFrame, -20);
    EXPECT_DOUBLE_EQ(rim.boundingRect().bottom(), 80);
    EXPECT_TRUE(passesThrough(rim, {196, 80})); // a square corner
    const LiquidNotch::Halves h = LiquidNotch::rimHalves(g, kFrame, -20);
    EXPECT_TRUE(passesThrough(h.left, {186, 80}));
    EXPECT_DOUBLE_EQ(h.left.boundingRect().bottom(), 90); // the unclamped corner folds back
}

TEST(LiquidNotch, HalvesStartInTheMiddleAndEndAtTheTopCorners)
{
    ShellGeometry g = geometry(520, 152, 14, 24);
    g.belly = 6;
    g.bulgeDepth = 20;
    const LiquidNotch::Halves h = LiquidNotch::rimHalves(g, kFrame, 2);
    const QPointF leftStart = h.left.elementAt(0);
    const QPointF leftEnd = h.left.currentPosition();
    const QPointF rightEnd = h.right.currentPosition();
    EXPECT_EQ(leftStart, QPointF(320, 154));
    EXPECT_EQ(leftEnd, QPointF(58, 0));
    EXPECT_EQ(rightEnd, QPointF(582, 0));
    EXPECT_DOUBLE_EQ(h.left.boundingRect().bottom(), 154); // straight: no belly, no bulge
}

TEST(LiquidNotch, BottomContourRunsInsideAndIgnoresTheBulge)
{
    ShellGeometry g = geometry(520, 152, 14, 24);
    g.bulgeDepth = 20;
    const QPainterPath contour = LiquidNotch::bottomContour(g, kFrame);
    const QRectF b = contour.boundingRect();
    EXPECT_DOUBLE_EQ(b.bottom(), 150);
    EXPECT_DOUBLE_EQ(b.left(), 60 + 14 + 2);
    EXPECT_DOUBLE_EQ(b.right(), 580 - 14 - 2);
}

// ---- what a moving outline repaints ----

ShellGeometry bent(double width, double height, double belly, double bulge = 0)
{
    ShellGeometry g = geometry(width, height, 14, 24);
    g.belly = belly;
    g.bulgeDepth = bulge;
    return g;
}

// The outline filled at `scale` pixels a point, as the shell draws it.
QImage filled(const ShellGeometry& g, double scale)
{
    QImage image((kFrame.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    p.fillPath(LiquidNotch{g}.path(kFrame), Qt::black);
    return image;
}

struct Step
{
    const char* name;
    ShellGeometry from;
    ShellGeometry to;
};

const Step kSteps[] = {
    {"growing", bent(322, 54, 4.9), bent(470, 97, 4.9)},
    {"settling", bent(520.7, 153.3, 2.5), bent(519.6, 152.4, -0.3)},
    {"belly_turning_up", bent(520, 152, 3), bent(520, 152, -4)},
    {"bulge", bent(520, 152, 0, 12), bent(520, 150, 0, 20)},
    {"closing", bent(243, 28.6, -0.7), bent(225.8, 26, -0.3)},
    {"shrunk_to_nothing", bent(202, 24, 0), bent(12, 4, 0)},
};

TEST(LiquidNotch, ReachHoldsThePathAndItsControlPoints)
{
    for (const Step& s : kSteps)
        for (const ShellGeometry& g : {s.from, s.to}) {
            SCOPED_TRACE(s.name);
            // to within the rounding of the sums
            const QRectF reach = LiquidNotch::reach(g, kFrame).adjusted(-1e-9, -1e-9, 1e-9, 1e-9);
            EXPECT_TRUE(reach.contains(LiquidNotch{g}.path(kFrame).controlPointRect()));
        }
}

TEST(LiquidNotch, TheChangedBandHoldsEveryPixelThatChanges)
{
    for (const double scale : {1.0, 2.0})
        for (const Step& s : kSteps) {
            SCOPED_TRACE(std::string(s.name) + (scale == 1 ? " at 1x" : " at 2x"));
            const QList<QRectF> band = LiquidNotch::changed(s.from, s.to, kFrame);
            QRegion where;
            for (const QRectF& r : band)
                where += QRectF(r.topLeft() * scale, r.size() * scale).toAlignedRect();
            const QImage a = filled(s.from, scale);
            const QImage b = filled(s.to, scale);
            int changed = 0;
            int outside = 0;
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x)
                    if (a.pixel(x, y) != b.pixel(x, y)) {
                        ++changed;
                        outside += !where.contains(QPoint(x, y));
                    }
            EXPECT_GT(changed, 0);
            EXPECT_EQ(outside, 0) << "of " << changed << " changed pixels";
        }
    EXPECT_TRUE(LiquidNotch::changed(kSteps[0].from, kSteps[0].from, kFrame).isEmpty());
}

TEST(LiquidNotch, ASettlingOutlineChangesOnlyAtItsEdges)
{
    const Step& s = kSteps[1];
    double area = 0;
    for (const QRectF& r : LiquidNotch::changed(s.from, s.to, kFrame))
        area += r.width() * r.height();
    const QRectF reach = LiquidNotch::reach(s.from, kFrame);
    EXPECT_LT(area, reach.width() * reach.height() / 4);
    // the middle of the open panel, where the cards lie, is not touched
    for (const QRectF& r : LiquidNotch::changed(s.from, s.to, kFrame))
        EXPECT_FALSE(r.intersects(QRectF(88, 30, 464, 112)))
            << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

TEST(LiquidNotch, HoldsOnlyRectanglesWellInsideTheOutline)
{
    const ShellGeometry open = bent(520, 152, 0);
    const QImage image = filled(open, 2);
    struct Case
    {
        const char* name;
        QRectF r;
        bool holds;
    };
    const Case cases[] = {
        {"the cards", {86, 30, 468, 114}, true},
        {"a word against the top edge", {86, -2, 113, 28}, true},
        {"into the left corner", {70, 130, 30, 20}, false},
        {"below the bottom edge", {200, 140, 100, 13}, false},
        {"past the right side", {500, 20, 80, 40}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LiquidNotch::holds(open, kFrame, c.r), c.holds);
        if (!c.holds)
            continue;
        // every pixel of it lies wholly inside the filled outline
        const QRect px = QRectF(c.r.topLeft() * 2, c.r.size() * 2).toAlignedRect() &
                         QRect(0, 0, image.width(), image.height());
        for (int y = px.top(); y <= px.bottom(); ++y)
            for (int x = px.left(); x <= px.right(); ++x)
                ASSERT_EQ(qAlpha(image.pixel(x, y)), 255) << x << "," << y;
    }
    // a belly bent upward lifts the bottom edge's middle
    EXPECT_FALSE(LiquidNotch::holds(bent(520, 152, -4), kFrame, {200, 100, 100, 48}));
    EXPECT_TRUE(LiquidNotch::holds(bent(520, 152, -4), kFrame, {200, 100, 100, 44}));
}

TEST(NotchShape, FillsTheRectangle)
{
    const NotchShape shape{6, 10};
    const QRectF r(100, 0, 200, 32);
    const QPainterPath p = shape.path(r);
    EXPECT_EQ(p.boundingRect(), r);
    EXPECT_TRUE(p.contains(QPointF(200, 16)));
    EXPECT_FALSE(p.contains(QPointF(101, 31))); // outside the rounded corner and the shoulder
}

// ---- driven by the engine ----

// An engine on a held clock.
struct Driven
{
    NotchMotion m;
    std::shared_ptr<double> time = std::make_shared<double>(1);
    Driven()
    {
        m.setHapticsEnabled(false);
        m.clock = [t = time] { return *t; };
    }
    template <typename Fn> void frames(double seconds, Fn each)
    {
        for (int i = 0, n = int(seconds * 120); i < n; ++i) {
            *time += 1.0 / 120;
            m.step(*time);
            each();
        }
    }
};

TEST(LiquidNotch, OutlineStaysInsideThePanelThroughTheMotion)
{
    struct Scenario
    {
        const char* name;
        std::function<void(NotchMotion&)> begin;
    };
    const Scenario scenarios[] = {
        {"drip_open_thrown",
         [](NotchMotion& m) { m.open(1, 60, 0, std::nullopt, NotchMotion::Order::drip); }},
        {"stretch_open_from_a_side",
         [](NotchMotion& m) { m.open(0.7, -60, -1, std::nullopt, NotchMotion::Order::stretch); }},
        {"open_then_tall",
         [](NotchMotion& m) {
             m.open(1, 0, 1, std::nullopt, NotchMotion::Order::stretch);
             m.retarget(Key::tall, 1, MT::tallSpring, 6.0);
         }},
        {"bulging_closed_notch",
         [](NotchMotion& m) {
             m.retarget(Key::bulge, 1.2, MT::swell, 8.0);
             m.set(Key::bulgeX, 300, 0);
             m.retarget(Key::swell, 1, MT::swell);
             m.retarget(Key::stretch, 20, MT::stretch);
         }},
        {"wings_and_peek",
         [](NotchMotion& m) {
             m.retarget(Key::a, 1, MT::wingsOut);
             m.retarget(Key::pk, 1, MT::peekIn);
             m.retarget(Key::pkText, 400, MT::peekIn);
         }},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        Driven run;
        s.begin(run.m);
        int frame = 0;
        auto inside = [&] {
            ++frame;
            for (bool resting : {false, true}) {
                const ShellGeometry g = ShellGeometry::compute(run.m, {185, 32}, true, resting);
                const QRectF b = LiquidNotch{g}.path(kFrame).boundingRect();
                ASSERT_TRUE(kFrame.contains(b))
                    << "frame " << frame << " resting " << resting << ": " << b.left() << ","
                    << b.top() << " " << b.right() << "," << b.bottom();
                const QRectF rim = LiquidNotch::rimPath(g, kFrame, 2).boundingRect();
                ASSERT_TRUE(kFrame.contains(rim)) << "rim at frame " << frame;
            }
        };
        run.frames(1.5, inside);
        run.m.close(1, -1, std::nullopt);
        run.frames(1.5, inside);
    }
}

// Renders outlines at a few motion states; the images land in
// $OMBRY_OUTLINE_PNG_DIR when set (to look at), else in a temporary folder.
TEST(LiquidNotch, WritesOutlineSnapshots)
{
    QString dir = qEnvironmentVariable("OMBRY_OUTLINE_PNG_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::TempLocation) +
              QStringLiteral("/ombry-outlines");
    ASSERT_TRUE(QDir().mkpath(dir));

    struct Shot
    {
        const char* name;
        double seconds;
        std::function<void(NotchMotion&)> begin;
    };
    const Shot shots[] = {
        {"closed", 0, [](NotchMotion&) {}},
        {"opening-80ms", 0.08,
         [](NotchMotion& m) { m.open(0.5, 40, 0, std::nullopt, NotchMotion::Order::drip); }},
        {"stretch-opening-120ms", 0.12,
         [](NotchMotion& m) { m.open(0.5, 40, 1, std::nullopt, NotchMotion::Order::stretch); }},
        {"open", 2,
         [](NotchMotion& m) { m.open(0, 0, 0, std::nullopt, NotchMotion::Order::drip); }},
        {"bulge", 0.3,
         [](NotchMotion& m) {
             m.retarget(Key::bulge, 1, MT::swell);
             m.set(Key::bulgeX, 60, 0);
             m.retarget(Key::swell, 1, MT::swell);
         }},
        {"wings-and-peek", 1,
         [](NotchMotion& m) {
             m.retarget(Key::a, 1, MT::wingsOut);
             m.retarget(Key::pk, 1, MT::peekIn);
             m.retarget(Key::pkText, 200, MT::peekIn);
         }},
        {"tall", 1.2,
         [](NotchMotion& m) {
             m.jump(Key::ph, 1);
             m.jump(Key::pw, 1);
             m.jump(Key::pwNear, 1);
             m.retarget(Key::tall, 1, MT::tallSpring);
         }},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.name);
        Driven run;
        s.begin(run.m);
        run.frames(s.seconds, [] {});
        const ShellGeometry g = ShellGeometry::compute(run.m, {185, 32}, true, false);

        QImage image(1280, 768, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(40, 44, 52));
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(2, 2);
            // the views scale the outline about its top centre
            p.translate(320 + g.offsetX, 0);
            p.scale(g.scaleX, g.scaleY);
            p.translate(-(320 + g.offsetX), 0);
            p.fillPath(LiquidNotch{g}.path(kFrame), Qt::black);
            p.setPen(QPen(QColor(120, 200, 255), 1));
            p.drawPath(LiquidNotch::rimPath(g, kFrame, 1.5));
            p.setPen(QPen(QColor(255, 170, 60), 1));
            p.drawPath(LiquidNotch::bottomContour(g, kFrame));
        }
        // the top centre is notch-black, a top corner of the panel is not
        EXPECT_EQ(image.pixelColor(640, 2), QColor(Qt::black));
        EXPECT_NE(image.pixelColor(4, 4), QColor(Qt::black));
        EXPECT_TRUE(image.save(dir + QStringLiteral("/") + QString::fromLatin1(s.name) +
                               QStringLiteral(".png")));
    }
}

} // namespace
