#include "light/ExpandedRim.h"
#include "light/RimPaths.h"
#include "light/RimRules.h"
#include "light/RimShapes.h"
#include "notch/LiquidNotch.h"

#include <QCoreApplication>
#include <QDir>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

TEST(RimRules, PeekBandWidth)
{
    struct Case
    {
        const char* name;
        double span;
        double pkText;
        double want;
    };
    const Case cases[] = {
        {"narrow_wings_short_text", 100, 0, 146},
        {"span_at_146", 146, 59, 146},
        {"span_above_146", 200, 59, 200},
        {"span_beyond_the_cap", 500, 0, 380},
        {"text_of_60_wider_than_span", 100, 60, 146},
        {"long_text_grows", 200, 200, 286},
        {"long_text_capped", 200, 400, 380},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(RimRules::peekWidth(c.span, c.pkText), c.want);
    }
}

TEST(RimRules, TheOpenRimTakesDragsOnlyOnceTheContentIsAlmostIn)
{
    struct Case
    {
        const char* name;
        double c;
        bool want;
    };
    const Case cases[] = {
        {"closed", 0, false},     {"fading_in", 0.5, false},
        {"at_0_85", 0.85, false}, {"just_past_0_85", 0.851, true},
        {"open", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RimRules::interactive(c.c), c.want);
    }
}

TEST(RimRules, HalfSpreadWingsPutTheRingHalfwayAtHalfVisibility)
{
    const RimRules::Axes axes{.a = 0.325};
    EXPECT_DOUBLE_EQ(RimRules::collapsedVisibility(axes), 0.5);
    EXPECT_DOUBLE_EQ(RimRules::collapsedVisibility({.a = 0.325, .ph = 0.2}), 0);
    EXPECT_DOUBLE_EQ(RimRules::collapsedVisibility({.a = 0.325, .pk = 1}), 0);
    const RimRules::Slot slot =
        RimRules::collapsedSlot({.notch = {190, 32}, .a = 0.325, .wingRadius = 5});
    // dot (316, 12, 8 × 8, r 2.5); wing of span 231.9 at (218.05, 5, 22 × 22, r 5)
    EXPECT_NEAR(slot.rect.x(), (316 + 218.05) / 2, 1e-9);
    EXPECT_NEAR(slot.rect.y(), 8.5, 1e-9);
    EXPECT_NEAR(slot.rect.width(), 15, 1e-9);
    EXPECT_NEAR(slot.rect.height(), 15, 1e-9);
    EXPECT_NEAR(slot.radius, 3.75, 1e-9);
}

TEST(RimPaths, NearestSample)
{
    const std::vector<QPointF> line{{0, 0}, {10, 0}, {20, 0}};
    EXPECT_EQ(RimPaths::nearest({15, 3}, {{4, 4}}), 0); // one sample
    EXPECT_EQ(RimPaths::nearest({5, 0}, line), 0);      // a tie: the first
    EXPECT_EQ(RimPaths::nearest({11, -2}, line), 0.5);
    EXPECT_EQ(RimPaths::nearest({40, 0}, line), 1);
}

TEST(RimPaths, TheRingStartsAtNoonAndRunsClockwise)
{
    const QPainterPath ring = RimPaths::ring({0, 0, 24, 24}, 6.5);
    const auto at = [&](double f) { return *RimPaths::endPoint(ring, f); };
    EXPECT_NEAR(at(0).x(), 12, 1e-6);
    EXPECT_NEAR(at(0).y(), 0, 1e-6);
    EXPECT_NEAR(at(0.25).x(), 24, 0.05); // right side, half way down
    EXPECT_NEAR(at(0.25).y(), 12, 0.2);
    EXPECT_NEAR(at(0.5).y(), 24, 0.05);
    EXPECT_NEAR(at(1).x(), 12, 1e-6);
    EXPECT_EQ(RimPaths::sample(ring).size(), 97u);
    EXPECT_FALSE(RimPaths::endPoint(QPainterPath(), 0.5));
}

// An open shell as the panel draws it.
ShellGeometry openShell()
{
    return {.width = 520, .height = 180, .topRadius = 12, .bottomRadius = 26};
}

QImage render(QGraphicsScene& scene, const QString& name)
{
    QImage image(1280, 768, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        scene.render(&p, QRectF(0, 0, 1280, 768), QRectF(0, 0, 640, 384));
    }
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/renders/rims");
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    return image;
}

// How much of the accent's green lies around a panel point, in a 2× image.
int greenAround(const QImage& image, const QPointF& at, int reach = 4)
{
    int most = 0;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            most = std::max(most, qGreen(image.pixel(int(at.x() * 2) + dx, int(at.y() * 2) + dy)));
    return most;
}

TEST(RimRender, CollapsedRingAtAQuarter)
{
    QGraphicsScene scene(kNotchFrame);
    auto* trim = new RingTrim;
    scene.addItem(trim);
    const QRectF ring = QRectF(218, 5, 22, 22).adjusted(-1.5, -1.5, 1.5, 1.5);
    trim->setPath(RimPaths::ring(ring, 6.5));
    trim->setAccent(QColor(60, 230, 120));
    trim->setP(0.25);
    const QImage image = render(scene, QStringLiteral("collapsed-ring-p025"));
    EXPECT_GT(greenAround(image, {ring.center().x() + 4, ring.top()}), 100);   // played
    EXPECT_GT(greenAround(image, {ring.right(), ring.center().y() - 3}), 100); // quarter
    EXPECT_LT(greenAround(image, {ring.left(), ring.center().y()}), 30);       // not yet
    EXPECT_LT(greenAround(image, {ring.center().x(), ring.bottom()}), 30);
}

TEST(RimRender, CometAtSixTenths)
{
    QGraphicsScene scene(kNotchFrame);
    auto* comet = new Comet;
    scene.addItem(comet);
    const QPainterPath edge = LiquidNotch::bottomContour(openShell(), kNotchFrame);
    comet->setPath(edge);
    comet->setAccent(QColor(60, 230, 120));
    comet->setP(0.6);
    const QImage image = render(scene, QStringLiteral("comet-p06"));
    EXPECT_GT(greenAround(image, *RimPaths::endPoint(edge, 0.6)), 150); // the head
    EXPECT_GT(greenAround(image, *RimPaths::endPoint(edge, 0.57)), 50); // the tail
    EXPECT_LT(greenAround(image, *RimPaths::endPoint(edge, 0.3)), 20);  // past the tail
    EXPECT_LT(greenAround(image, *RimPaths::endPoint(edge, 0.8)), 20);  // ahead
}

class RimDrag : public testing::Test
{
protected:
    RimDrag()
    {
        m_scene.addItem(m_rim);
        m_rim->setGeometry(openShell());
        m_rim->setSource({.position = 20, .at = 0, .playing = true, .duration = 200});
        m_rim->setInteractive(true);
        m_rim->seek = [this](double s) { m_seeks.push_back(s); };
        m_samples = RimPaths::sample(m_rim->edge());
    }

    bool mouse(QEvent::Type type, const QPointF& at)
    {
        QGraphicsSceneMouseEvent e(type);
        e.setScenePos(at);
        e.setPos(at);
        e.setButton(Qt::LeftButton);
        e.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
        e.setAccepted(false);
        QCoreApplication::sendEvent(&m_scene, &e);
        return e.isAccepted();
    }

    QGraphicsScene m_scene{kNotchFrame};
    ExpandedRim* m_rim = new ExpandedRim(nullptr, nullptr);
    std::vector<double> m_seeks;
    std::vector<QPointF> m_samples;
};

TEST_F(RimDrag, ADragSeeksOnceOnRelease)
{
    ASSERT_EQ(m_samples.size(), 97u);
    mouse(QEvent::GraphicsSceneMousePress, m_samples[20] + QPointF(0, 3));
    EXPECT_EQ(m_scene.mouseGrabberItem(), m_rim);
    mouse(QEvent::GraphicsSceneMouseMove, m_samples[40]);
    mouse(QEvent::GraphicsSceneMouseMove, m_samples[72] + QPointF(0, -2));
    EXPECT_EQ(m_rim->scrub(), 72 / 96.0);
    EXPECT_TRUE(m_seeks.empty());
    mouse(QEvent::GraphicsSceneMouseRelease, m_samples[72]);
    ASSERT_EQ(m_seeks.size(), 1u);
    EXPECT_DOUBLE_EQ(m_seeks[0], 72 / 96.0 * 200);
    EXPECT_FALSE(m_rim->scrub());
}

TEST_F(RimDrag, ATapSendsNothingAndTheRestPassesThrough)
{
    mouse(QEvent::GraphicsSceneMousePress, m_samples[50]);
    mouse(QEvent::GraphicsSceneMouseRelease, m_samples[50]);
    EXPECT_TRUE(m_seeks.empty());

    // away from the edge the press is left to the gestures beneath
    mouse(QEvent::GraphicsSceneMousePress, {320, 40});
    EXPECT_EQ(m_scene.mouseGrabberItem(), nullptr);
    mouse(QEvent::GraphicsSceneMouseRelease, {320, 40});

    m_rim->setInteractive(false);
    mouse(QEvent::GraphicsSceneMousePress, m_samples[50]);
    EXPECT_EQ(m_scene.mouseGrabberItem(), nullptr);
    mouse(QEvent::GraphicsSceneMouseMove, m_samples[60]);
    mouse(QEvent::GraphicsSceneMouseRelease, m_samples[60]);
    EXPECT_TRUE(m_seeks.empty());
}

} // namespace
