#include "shell/RimLight.h"

#include "notch/LiquidNotch.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "notch/PointerField.h"
#include "ui/Porcelain.h"

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Key = NotchMotion::Key;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct LightCase
{
    const char* name;
    RimLight::Inputs in;
    double offsetX = 0; // of the shell
    bool shows = true;
    double rim = 0;
    double panel = 0;
    double outset = 1;
    double rimX = 0;
    QPointF panelP;
};

void PrintTo(const LightCase& c, std::ostream* os)
{
    *os << c.name;
}

// clang-format off
const LightCase kLightCases[] = {
    {.name = "file_near_resting_notch_lights_under_the_file",
     .in = {.fileK = 0.5, .fileX = 250}, .rim = 0.14, .rimX = 250},
    {.name = "touch_outshines_a_file",
     .in = {.touch = 1, .fileK = 1, .fileX = 400}, .rim = 1, .rimX = 400},
    {.name = "touch_alone_centres_under_the_shell",
     .in = {.touch = 0.6}, .offsetX = 12, .rim = 0.6, .rimX = 332},
    {.name = "touch_overshoot_is_clamped", .in = {.touch = 1.3}, .rim = 1, .rimX = 320},
    {.name = "pointer_over_closed_panel_draws_nothing",
     .in = {.ph = 0, .panelIn = 1, .panelP = {200, 100}}, .shows = false},
    {.name = "pointer_over_open_panel",
     .in = {.ph = 1, .panelIn = 1, .panelP = {200, 100}},
     .panel = 1, .outset = -0.5, .panelP = {200, 100}},
    {.name = "panel_half_open_half_strength_and_outset",
     .in = {.ph = 0.5, .panelIn = 0.8, .panelP = {50, 60}},
     .panel = 0.4, .outset = 0.25, .panelP = {50, 60}},
    {.name = "panel_in_at_threshold_draws_nothing",
     .in = {.ph = 1, .panelIn = 0.002}, .shows = false},
    {.name = "ph_overshoot_keeps_outset_at_most_inside",
     .in = {.touch = 1, .ph = 1.3}, .rim = 1, .outset = -0.5, .rimX = 320},
    {.name = "ph_undershoot_gives_outset_one",
     .in = {.touch = 1, .ph = -0.2}, .rim = 1, .outset = 1, .rimX = 320},
    {.name = "strength_at_threshold_draws_nothing", .in = {.touch = 0.002}, .shows = false},
    {.name = "nan_touch_draws_nothing", .in = {.touch = kNaN}, .shows = false},
    {.name = "negative_touch_draws_nothing", .in = {.touch = -0.5}, .shows = false},
};
// clang-format on

class Light : public testing::TestWithParam<LightCase>
{
};

TEST_P(Light, FollowsTheStrengths)
{
    const LightCase& c = GetParam();
    ShellGeometry g;
    g.width = 202;
    g.height = 32;
    g.offsetX = c.offsetX;
    const std::optional<RimLight::Light> l = RimLight::light(c.in, g);
    ASSERT_EQ(l.has_value(), c.shows);
    if (!l)
        return;
    EXPECT_NEAR(l->rim, c.rim, 1e-12);
    EXPECT_NEAR(l->panel, c.panel, 1e-12);
    EXPECT_NEAR(l->outset, c.outset, 1e-12);
    EXPECT_NEAR(l->rimX, c.rimX, 1e-12);
    EXPECT_EQ(l->panelP, c.panelP);
}

INSTANTIATE_TEST_SUITE_P(RimLight, Light, testing::ValuesIn(kLightCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(RimLight, PresentInClassicAndOutfitUnlessHidden)
{
    struct Case
    {
        const char* name;
        Porcelain::Looks looks;
        const char* hide;
        bool want;
    };
    const Case cases[] = {
        {"noir", {}, "", false},
        {"porcelain", {.on = true}, "", false},
        {"classic", {.classic = true}, "", true},
        {"outfit", {.outfitStyle = true}, "", true},
        {"classic_rim_hidden", {.classic = true}, "aura,,rim", false},
        {"classic_other_hidden", {.classic = true}, "aura,rimanim", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RimLight::wanted(c.looks, MT::parseHide(QString::fromLatin1(c.hide))), c.want);
    }
}

struct Notch
{
    NotchMotion motion;
    NotchState state;
    PointerField pointer;
    QGraphicsScene scene{kNotchFrame};
    double now = 1000;
    RimLight* layer = nullptr;

    Notch()
    {
        layer = new RimLight(&motion, &pointer, &state);
        layer->clock = [this] { return now; };
        scene.addItem(layer);
    }
    ShellGeometry g() const
    {
        return ShellGeometry::compute(motion, state.notchSize(), true, false);
    }
    QImage render(const QColor& background)
    {
        QImage img(640, 384, QImage::Format_ARGB32_Premultiplied);
        img.fill(background);
        QPainter p(&img);
        scene.render(&p, kNotchFrame, kNotchFrame);
        return img;
    }
};

// The light added across a 1 pt stroke at a point: red above the background,
// summed over a few pixels across the stroke, so that where the stroke falls
// between pixels does not matter. A full-strength stroke gives about 255.
int lit(const QImage& img, QPointF at, bool horizontal, int background)
{
    int sum = 0;
    for (int d = -3; d <= 3; ++d) {
        const QPoint p = horizontal ? QPoint(int(at.x()), int(at.y()) + d)
                                    : QPoint(int(at.x()) + d, int(at.y()));
        sum += qRed(img.pixel(p)) - background;
    }
    return sum;
}

TEST(RimLight, TouchLightsTheWholeRimBrightestUnderTheShell)
{
    Notch n;
    n.motion.jump(Key::touch, 1);
    ASSERT_TRUE(n.layer->shown());
    const QImage img = n.render(Qt::black);
    const ShellGeometry g = n.g();
    const QRectF box = LiquidNotch::box(g, kNotchFrame);

    const int bottom = lit(img, {box.center().x(), box.bottom() + 1}, true, 0);
    EXPECT_NEAR(bottom, 255, 20);
    // up the side, farther from the centre: dimmer, but never under 35 %
    const QPointF top(box.left() + g.topRadius - 1, box.top() + 6);
    const double far = QLineF(top, QPointF(box.center().x(), g.height)).length();
    EXPECT_NEAR(lit(img, top, false, 0), 255 * (1 - 0.65 * far / 180), 20);
    // inside the outline and well outside it, nothing
    EXPECT_EQ(qRed(img.pixel(int(box.center().x()), int(box.center().y()))), 0);
    EXPECT_EQ(qRed(img.pixel(int(box.center().x()), int(box.bottom()) + 8)), 0);
}

TEST(RimLight, AFileAddsLightToTheRimUnderItself)
{
    Notch n;
    const ShellGeometry g = n.g();
    const QRectF box = LiquidNotch::box(g, kNotchFrame);
    const double under = box.left() + 40;
    const double across = box.right() - 40;
    n.pointer.update(0, 0, 1, float(under));
    ASSERT_TRUE(n.layer->shown());
    EXPECT_NEAR(n.layer->shown()->rim, 0.28, 1e-9);

    // over grey the light adds its whole 28 % (drawn over, it would add only
    // 28 % of what the grey lacks: 55)
    const QImage img = n.render(QColor(60, 60, 60));
    const int here = lit(img, {under, box.bottom() + 1}, true, 60);
    EXPECT_NEAR(here, 0.28 * 255, 6);
    EXPECT_LT(lit(img, {across, box.bottom() + 1}, true, 60), here - 20);

    n.pointer.update(0, 0, 0, 0);
    EXPECT_FALSE(n.layer->shown());
    EXPECT_EQ(lit(n.render(Qt::black), {under, box.bottom() + 1}, true, 0), 0);
}

TEST(RimLight, PanelLightEasesInAndOutWithThePointer)
{
    Notch n;
    n.motion.jump(Key::ph, 1);
    n.motion.jump(Key::pw, 1);
    const QRectF panel(60, 0, 520, 152);

    n.pointer.hoverPanel(QPointF(200, 120), panel);
    // the field moved at once; the light starts from where it was
    EXPECT_FALSE(n.layer->shown());
    n.now += 0.05;
    n.layer->refresh();
    ASSERT_TRUE(n.layer->shown());
    EXPECT_GT(n.layer->shown()->panel, 0.05);
    EXPECT_LT(n.layer->shown()->panel, 0.95);

    n.now += 2;
    n.layer->refresh();
    ASSERT_TRUE(n.layer->shown());
    EXPECT_NEAR(n.layer->shown()->panel, 1, 1e-3);
    EXPECT_NEAR(n.layer->shown()->panelP.x(), 200, 0.1);

    n.pointer.hoverPanel(std::nullopt, panel);
    EXPECT_TRUE(n.layer->shown()); // fading, not gone
    n.now += 4;
    n.layer->refresh();
    EXPECT_FALSE(n.layer->shown());
}

TEST(RimLight, UnderReducedMotionThePanelLightCrossfadesInAFifthOfASecond)
{
    MT::resetForSelfTest(MT::Temperament::lively, true);
    Notch n;
    n.motion.jump(Key::ph, 1);
    n.pointer.hoverPanel(QPointF(200, 120), QRectF(60, 0, 520, 152));
    n.now += 0.1;
    n.layer->refresh();
    const std::optional<RimLight::Light> mid = n.layer->shown();
    n.now += 0.1;
    n.layer->refresh();
    const std::optional<RimLight::Light> end = n.layer->shown();
    const bool followingAtEnd = n.layer->following();
    MT::resetForSelfTest(MT::Temperament::lively, false);

    ASSERT_TRUE(mid);
    EXPECT_NEAR(mid->panel, 0.5, 0.01); // ease in and out: half way at half time
    ASSERT_TRUE(end);
    EXPECT_EQ(end->panel, 1);
    EXPECT_FALSE(followingAtEnd);
}

TEST(RimLight, PanelFollowRunsOnlyWhileTheLightCanShow)
{
    Notch n;
    const QRectF panel(60, 0, 520, 152);
    n.pointer.hoverPanel(QPointF(200, 120), panel);
    EXPECT_FALSE(n.layer->following()); // the panel is closed: nothing would show

    n.motion.jump(Key::ph, 1);
    EXPECT_TRUE(n.layer->following());
    n.layer->hide();
    EXPECT_FALSE(n.layer->following());
    n.layer->show();
    EXPECT_TRUE(n.layer->following());

    n.now += 2;
    n.layer->refresh();
    EXPECT_FALSE(n.layer->following()); // settled
}

} // namespace
