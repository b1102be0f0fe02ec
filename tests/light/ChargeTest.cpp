#include "fakes/FakePowerSource.h"
#include "light/AmbientConductor.h"
#include "light/BoltSlot.h"
#include "light/ChargeLayer.h"
#include "light/ChargeLevel.h"
#include "light/ChargePhoton.h"
#include "light/ChargeRules.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "privacy/Battery.h"
#include "shell/ShellView.h"
#include "support/PngDir.h"
#include "support/Until.h"
#include "ui/MT.h"
#include "ui/TokenAnimation.h"

#include <QAnimationDriver>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace {

using A = NotchState::Activity;
using Key = NotchMotion::Key;

TEST(ChargeRules, WingVis)
{
    struct Case
    {
        const char* name;
        double a;
        double ph;
        double want;
    };
    // clang-format off
    const Case cases[] = {
        {.name = "barely_out_shows_nothing", .a = 0.1,  .ph = 0,    .want = 0},
        {.name = "whole_at_55_percent",      .a = 0.55, .ph = 0,    .want = 1},
        {.name = "half_way_up_the_fade",     .a = 1,    .ph = 0.1,  .want = 0.5},
        {.name = "gone_at_a_fifth_open",     .a = 1,    .ph = 0.2,  .want = 0},
        {.name = "gone_further_open",        .a = 1,    .ph = 0.7,  .want = 0},
        {.name = "spread_past_1_counts_as_1", .a = 1.6, .ph = 0.1,  .want = 0.5},
        {.name = "negative_spread",          .a = -1,   .ph = 0,    .want = 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(ChargeRules::wingVis(c.a, c.ph), c.want, 1e-12);
    }
}

TEST(ChargeRules, BoltBoxIsTheLeftWingSquareWithAFloor)
{
    // 200 × 32 notch, wings fully out: span = 200 + 12 + 46 × 2 = 304
    const QRectF box = ChargeRules::boltBox({.notch = {200, 32}, .a = 1});
    EXPECT_EQ(box, QRectF(320 - 152 + 14, 5, 22, 22));
    // the shell's offset and swell move it; a spread past 1 counts as 1
    const QRectF moved =
        ChargeRules::boltBox({.notch = {200, 32}, .a = 1.4, .swell = 1, .shellOffsetX = 10});
    EXPECT_EQ(moved, box.translated(10 - 9, 0));
    // a shell too small for a positive box: 1 × 1 around the box's centre
    const QRectF tiny = ChargeRules::boltBox({.notch = {100, 4}, .a = 0});
    EXPECT_EQ(tiny.size(), QSizeF(1, 1));
    const double side = 4 - 10;
    EXPECT_EQ(tiny.center(), QPointF(320 - 56 + 14 + side / 2, 5 + side / 2));
}

TEST(ChargeRules, BoltShapeSpansItsRect)
{
    const QRectF r(10, 20, 100, 200);
    const QPainterPath bolt = ChargeRules::boltShape(r);
    EXPECT_EQ(bolt.boundingRect(), QRectF(18, 20, 84, 200));
    EXPECT_TRUE(bolt.contains(QPointF(10 + 0.5 * 100, 20 + 0.49 * 200)));
    EXPECT_FALSE(bolt.contains(QPointF(10 + 0.1 * 100, 20 + 0.1 * 200)));
}

TEST(ChargeLevel, ShowsNothingBeforeTheWingIsReadyThenRolls)
{
    ChargeLevel level;
    level.setLevel(81);
    EXPECT_EQ(level.shown(), std::nullopt);
    EXPECT_EQ(level.text(), QString());
    level.setLevel(80); // a change before the first display stays hidden
    EXPECT_EQ(level.shown(), std::nullopt);
    level.setLevel(81);
    level.setReady(true);
    EXPECT_EQ(level.shown(), 81);
    EXPECT_EQ(level.text(), QStringLiteral("81%"));
    level.setLevel(82);
    EXPECT_EQ(level.shown(), 82);
    EXPECT_EQ(level.text(), QStringLiteral("82%"));
    // falling below half visibility keeps the shown value
    level.setReady(false);
    level.setLevel(83);
    EXPECT_EQ(level.shown(), 83);
}

struct ChargeMotion
{
    explicit ChargeMotion(bool reduce) { MT::resetForSelfTest(MT::Temperament::lively, reduce); }
    ~ChargeMotion() { MT::resetForSelfTest(MT::Temperament::lively, false); }
};

// The charge layer in a scene of the panel's size, on a battery the test sets.
struct ChargeRig
{
    FakePowerSource power;
    Battery battery{power};
    NotchMotion motion;
    NotchState state;
    AmbientConductor conductor;
    QGraphicsScene scene{kNotchFrame};
    ChargeLayer* layer = nullptr;

    explicit ChargeRig(std::optional<int> level = 82)
    {
        power.push({.available = true, .level = level, .charging = true, .onAC = true});
        state.setNotchSize(QSizeF(185, 32));
        layer = new ChargeLayer(
            {.motion = &motion, .state = &state, .battery = &battery, .conductor = &conductor});
        scene.addItem(layer);
    }
    void moment(A activity, double wings)
    {
        conductor.setCharging(activity == A::charging);
        state.setActivity(activity);
        motion.jump(Key::a, wings);
    }
};

TEST(ChargeLayer, NothingButTheSlotOutsideAMomentWithTheWingsIn)
{
    ChargeMotion motion(false);
    ChargeRig rig;
    EXPECT_EQ(rig.layer->wings(), nullptr);
    EXPECT_EQ(rig.layer->slot()->bolt(), nullptr);
    // the wings out a little, for the music: the part exists, holding nothing
    rig.motion.jump(Key::a, 0.3);
    ASSERT_NE(rig.layer->wings(), nullptr);
    EXPECT_EQ(rig.layer->level(), nullptr);
    EXPECT_EQ(rig.layer->photon(), nullptr);
    rig.motion.jump(Key::a, 0);
    EXPECT_EQ(rig.layer->wings(), nullptr);
}

TEST(ChargeLayer, PluggingInShowsTheBoltAndPercentOnlyPastHalfTheWing)
{
    ChargeMotion motion(false);
    ChargeRig rig;
    rig.moment(A::charging, 0.05);
    ASSERT_NE(rig.layer->level(), nullptr);
    EXPECT_EQ(rig.layer->wings()->opacity(), 0) << "nothing shows before 10 % of the spread";
    EXPECT_EQ(rig.layer->level()->shown(), std::nullopt);
    EXPECT_EQ(rig.layer->slot()->bolt(), nullptr);
    ASSERT_NE(rig.layer->photon(), nullptr) << "charging on a visible notch";

    rig.motion.jump(Key::a, 0.3); // wingVis 0.44
    EXPECT_EQ(rig.layer->level()->shown(), std::nullopt);
    EXPECT_EQ(rig.layer->slot()->bolt(), nullptr);
    rig.motion.jump(Key::a, 0.4); // wingVis 0.67: both at the same moment
    EXPECT_EQ(rig.layer->level()->shown(), 82);
    ASSERT_NE(rig.layer->slot()->bolt(), nullptr);
    EXPECT_FALSE(rig.layer->level()->alert());

    // the percentage sits in the middle of the right wing, the bolt in the left square
    const ShellGeometry g = ShellGeometry::compute(rig.motion, {185, 32}, false, false);
    EXPECT_EQ(rig.layer->level()->pos(), ChargeLayer::levelCentre(g, {185, 32}));
    EXPECT_GT(rig.layer->level()->pos().x(), 320 + g.offsetX);
    EXPECT_EQ(rig.layer->slot()->bolt()->pos(),
              BoltSlot::place(rig.motion, {185, 32}, false).box.center());
}

TEST(ChargeLayer, MissingLevelLowBatteryAndTheMomentsEnd)
{
    ChargeMotion motion(false);
    {
        SCOPED_TRACE("no battery level: the bolt and the photon, no percentage");
        ChargeRig rig(std::nullopt);
        rig.moment(A::charging, 1);
        EXPECT_EQ(rig.layer->level(), nullptr);
        EXPECT_NE(rig.layer->slot()->bolt(), nullptr);
        EXPECT_NE(rig.layer->photon(), nullptr);
    }
    {
        SCOPED_TRACE("low battery: the red symbol and percentage, no photon");
        ChargeRig rig(9);
        rig.moment(A::alert, 1);
        EXPECT_EQ(rig.layer->photon(), nullptr);
        EXPECT_EQ(rig.layer->slot()->bolt(), nullptr);
        ASSERT_NE(rig.layer->slot()->lowBattery(), nullptr);
        EXPECT_EQ(rig.layer->slot()->lowBattery()->pulse(), 1);
        ASSERT_NE(rig.layer->level(), nullptr);
        EXPECT_TRUE(rig.layer->level()->alert());
        EXPECT_EQ(rig.layer->level()->shown(), 9);

        // the moment ends: the percentage and the symbol fade out while the wings go in
        rig.moment(A::none, 0.8);
        EXPECT_EQ(rig.layer->level(), nullptr);
        EXPECT_EQ(rig.layer->slot()->lowBattery(), nullptr);
        ASSERT_TRUE(until([&] { return rig.layer->slot()->opacity() == 0; }));
        rig.motion.jump(Key::a, 0);
        EXPECT_EQ(rig.layer->wings(), nullptr);
    }
    {
        SCOPED_TRACE("a hidden notch: charging, but no photon");
        ChargeRig rig;
        rig.conductor.setVisible(false);
        rig.moment(A::charging, 1);
        EXPECT_EQ(rig.layer->photon(), nullptr);
        EXPECT_NE(rig.layer->slot()->bolt(), nullptr);
    }
}

TEST(ChargeVisuals, AnimateOnAppearingAndJumpUnderReducedMotion)
{
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduced motion" : "full motion");
        ChargeMotion motion(reduce);
        DrawnBolt bolt;
        ChargePhoton photon;
        LowBattery low;
        if (reduce) {
            EXPECT_EQ(bolt.stroke(), 1);
            EXPECT_EQ(bolt.fill(), 1);
            EXPECT_EQ(photon.sweep(), 1) << "complete on its first frame";
            EXPECT_EQ(low.pulse(), 0);
        } else {
            EXPECT_EQ(bolt.stroke(), 0);
            EXPECT_EQ(photon.sweep(), 0);
            EXPECT_FALSE(photon.canvas()->isVisible()) << "nothing before the sweep starts";
            EXPECT_EQ(low.pulse(), 1);
        }
        // the outline, the fill and the sweep finish; the photon fades away
        ASSERT_TRUE(until([&] { return bolt.stroke() == 1 && bolt.fill() == 1; }));
        ASSERT_TRUE(until([&] { return photon.fade() == 1; }));
        EXPECT_EQ(photon.sweep(), 1);
        EXPECT_FALSE(photon.canvas()->isVisible());
    }
}

TEST(ChargeVisuals, LowBatteryPulsesTwice)
{
    EXPECT_EQ(LowBattery::pulseOpacity(0), 1);
    EXPECT_EQ(LowBattery::pulseOpacity(1), 1);
    EXPECT_NEAR(LowBattery::pulseOpacity(0.5), 1, 1e-12) << "between the two pulses";
    EXPECT_LT(LowBattery::pulseOpacity(0.25), 0.5);
    EXPECT_LT(LowBattery::pulseOpacity(0.75), 0.5);
}

// Qt's animations on a clock of the test's own: time moves only when the
// test steps it, so a picture shows one moment whatever the machine's speed.
class StepDriver : public QAnimationDriver
{
public:
    StepDriver() { install(); }
    ~StepDriver() override { uninstall(); }
    qint64 elapsed() const override { return m_now; }
    // New animations join on the event loop's next turn, so each frame turns it.
    void stepTo(qint64 ms)
    {
        QCoreApplication::processEvents();
        while (m_now < ms) {
            m_now = std::min<qint64>(m_now + 16, ms);
            advance();
            QCoreApplication::processEvents();
        }
    }

private:
    qint64 m_now = 0;
};

QImage render(QGraphicsScene& scene)
{
    QImage img(1280, 768, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(40, 44, 52)); // a desktop behind the panel
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    scene.render(&p, QRectF(0, 0, 1280, 768), kNotchFrame);
    return img;
}

// How much green a region holds over what lies below: the sum of each
// pixel's green above its red and blue.
int greenness(const QImage& img, const QRect& region)
{
    int sum = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            sum += std::max(0, c.green() - std::max(c.red(), c.blue()));
        }
    return sum;
}

// The charging moment at 0.1, 0.4 and 0.9 s and the low-battery wing over the
// black shell; for looking at, with the pixels that tell the moments apart.
TEST(ChargeSnapshots, ChargingMomentAndLowBattery)
{
    ChargeMotion motion(false);
    StepDriver clock;
    ChargeRig rig(82);
    auto* shell = new ShellView(&rig.motion, &rig.state, &rig.conductor);
    shell->setZValue(-1);
    rig.scene.addItem(shell);
    rig.moment(A::charging, 1);
    ASSERT_NE(rig.layer->photon(), nullptr);
    const ShellGeometry g = ShellGeometry::compute(rig.motion, {185, 32}, false, false);
    const QRectF bolt = BoltSlot::place(rig.motion, {185, 32}, false).box;
    const QRect boltPx = QRectF(bolt.topLeft() * 2, bolt.size() * 2).toAlignedRect();
    // the shell's bottom edge, where the photon runs out from the middle
    const QRect bottomPx(int(2 * (320 + g.offsetX - g.width / 2)), int(2 * g.height) - 8,
                         int(2 * g.width), 20);

    QImage shots[3];
    const int times[3] = {100, 400, 900};
    for (int i = 0; i < 3; ++i) {
        clock.stepTo(times[i]);
        shots[i] = render(rig.scene);
        EXPECT_TRUE(
            shots[i].save(lightsPngDir() + QStringLiteral("/charge-%1ms.png").arg(times[i])));
    }
    // 0.1 s: the outline has begun, the photon is not yet out
    EXPECT_GT(greenness(shots[0], boltPx), 0);
    EXPECT_LT(greenness(shots[0], boltPx), greenness(shots[2], boltPx) / 2);
    EXPECT_EQ(greenness(shots[0], bottomPx), 0);
    // 0.4 s: the photon has run along the bottom; 0.9 s: it fades, the bolt is whole
    EXPECT_GT(greenness(shots[1], bottomPx), 0);
    EXPECT_GT(greenness(shots[2], bottomPx), 0);
    EXPECT_LT(greenness(shots[2], bottomPx), greenness(shots[1], bottomPx));
    EXPECT_EQ(rig.layer->level()->text(), QStringLiteral("82%"));

    ChargeRig low(9);
    auto* lowShell = new ShellView(&low.motion, &low.state, &low.conductor);
    lowShell->setZValue(-1);
    low.scene.addItem(lowShell);
    low.moment(A::alert, 1);
    clock.stepTo(times[2] + 2000);
    const QImage alert = render(low.scene);
    EXPECT_TRUE(alert.save(lightsPngDir() + QStringLiteral("/charge-low-battery.png")));
    EXPECT_EQ(greenness(alert, QRect(0, 0, 1280, 200)), 0) << "no photon, no bolt";
    int red = 0;
    for (int y = boltPx.top(); y <= boltPx.bottom(); ++y)
        for (int x = boltPx.left(); x <= boltPx.right(); ++x) {
            const QColor c = alert.pixelColor(x, y);
            red += c.red() > 150 && c.green() < 110 ? 1 : 0;
        }
    EXPECT_GT(red, 10) << "the red battery in the left wing";
}

} // namespace
