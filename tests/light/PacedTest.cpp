#include "light/PacedTimeline.h"
#include "light/PauseSink.h"
#include "ui/Control.h"
#include "ui/MT.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(PacedSchedule, TheGridNeverReachesBeforeItsStart)
{
    struct Case
    {
        const char* name;
        PacedSchedule s;
        double t;
        double want;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"before_start", {.start = 10, .interval = 0.5}, 9, 10},
        {"on_a_tick", {.start = 10, .interval = 0.5}, 11.5, 11.5},
        {"between_ticks", {.start = 10, .interval = 0.5}, 11.74, 11.5},
        {"nan_interval", {.start = 10, .interval = nan}, 50, 10},
        {"negative_interval", {.start = 10, .interval = -1}, 50, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.s.tick(c.t), c.want);
    }
}

TEST(PacedSchedule, EntriesStepFromTheTickAtOrBefore)
{
    PacedSchedule::Entries e = PacedSchedule{.start = 0, .interval = 2}.entries(5.9);
    EXPECT_EQ(e.next(), 4);
    EXPECT_EQ(e.next(), 6);
    EXPECT_EQ(e.next(), 8);
    PacedSchedule::Entries once =
        PacedSchedule{.start = 0, .interval = 2, .paused = true}.entries(5.9);
    EXPECT_EQ(once.next(), 4);
    EXPECT_EQ(once.next(), std::nullopt);
}

class Dot : public QGraphicsObject
{
public:
    QRectF boundingRect() const override { return {0, 0, 1, 1}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
};

class PacedTimelineTest : public testing::Test
{
protected:
    PacedTimelineTest() { m_scene.addItem(m_item); }
    double m_now = 100;
    QGraphicsScene m_scene;
    Dot* m_item = new Dot;
    PacedTimeline& m_timeline = *new PacedTimeline(m_item, [this] { return m_now; }); // the item's
};

TEST_F(PacedTimelineTest, APausedOrUnpacedTimelineShowsOneDate)
{
    m_timeline.setSchedule({.start = 90, .interval = 4, .paused = true});
    EXPECT_EQ(m_timeline.date(), 98);
    EXPECT_FALSE(m_timeline.ticking());
    m_timeline.setSchedule({.start = 90, .interval = std::nan(""), .paused = false});
    EXPECT_EQ(m_timeline.date(), 90);
    EXPECT_FALSE(m_timeline.ticking());
    // unpausing restarts it on the current grid point
    m_timeline.setSchedule({.start = 90, .interval = 4, .paused = false});
    EXPECT_EQ(m_timeline.date(), 98);
    EXPECT_TRUE(m_timeline.ticking());
    EXPECT_DOUBLE_EQ(m_timeline.sleep(), 2);
}

TEST_F(PacedTimelineTest, ALateWakeStillShowsThePlannedTick)
{
    m_now = 100.1;
    m_timeline.setSchedule({.start = 100, .interval = 0.25});
    ASSERT_TRUE(m_timeline.ticking());
    EXPECT_NEAR(m_timeline.sleep(), 0.15, 1e-9);
    m_now = 100.37; // the timer fires later than planned
    QSignalSpy ticked(&m_timeline, &PacedTimeline::ticked);
    ASSERT_TRUE(ticked.wait(10000));
    EXPECT_EQ(m_timeline.date(), 100.25);
    EXPECT_NEAR(m_timeline.sleep(), 0.13, 1e-9); // to the next grid point
}

TEST_F(PacedTimelineTest, AHiddenItemStopsTheTicks)
{
    m_timeline.setSchedule({.start = 100, .interval = 1});
    ASSERT_TRUE(m_timeline.ticking());
    m_item->hide();
    EXPECT_FALSE(m_timeline.ticking());
    m_now = 105.5;
    m_item->show();
    EXPECT_TRUE(m_timeline.ticking());
    EXPECT_EQ(m_timeline.date(), 105);
    m_scene.removeItem(m_item);
    m_timeline.sync();
    EXPECT_FALSE(m_timeline.ticking());
    m_scene.addItem(m_item);
}

TEST(PressStyle, PressedShrinksUnlessMotionIsReduced)
{
    QGraphicsScene scene;
    auto* owner = new Dot;
    scene.addItem(owner);
    PressStyle press(owner);
    press.press(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(press.scale() - 0.84) < 1e-9; }, 10000));
    press.press(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return press.scale() == 1; }, 10000));

    MT::resetForSelfTest(MT::Temperament::lively, true);
    press.press(true);
    QTest::qWait(500); // longer than the press-down spring runs
    MT::resetForSelfTest(MT::Temperament::lively, false);
    EXPECT_EQ(press.scale(), 1);
}

TEST(PauseSink, SinksBySaturationScaleAndShadow)
{
    struct Case
    {
        const char* name;
        PauseSink sink;
        bool reduce;
        double saturation;
        double scale;
        PauseSink::Shadow shadow;
    };
    const Case cases[] = {
        {"playing", {.amount = 0}, false, 1, 1, {.opacity = 0.5, .radius = 12, .offset = {0, 6}}},
        {"sunk", {.amount = 1}, false, 0.6, 0.9, {.opacity = 0.5, .radius = 4, .offset = {0, 2}}},
        {"sunk_reduced",
         {.amount = 1},
         true,
         0.6,
         1,
         {.opacity = 0.5, .radius = 4, .offset = {0, 2}}},
        {"weightless",
         {.amount = 1, .weight = 0},
         false,
         1,
         1,
         {.opacity = 0, .radius = 4, .offset = {0, 2}}},
        {"leaning",
         {.amount = 0.5, .weight = 1, .lean = {3, -1}},
         false,
         0.8,
         0.95,
         {.opacity = 0.5, .radius = 8, .offset = {3, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(c.sink.saturation(), c.saturation);
        EXPECT_DOUBLE_EQ(c.sink.scale(c.reduce), c.scale);
        EXPECT_EQ(c.sink.shadow(), c.shadow);
    }
}

TEST(PauseSink, DesaturatesAboutLuminanceAndDrawsBelowTheItem)
{
    // full saturation keeps the pixel; none leaves its grey
    const QRgb red = qRgba(200, 40, 40, 255);
    EXPECT_EQ(PauseSinkEffect::saturated(red, 1), red);
    const QRgb grey = PauseSinkEffect::saturated(red, 0);
    EXPECT_EQ(qRed(grey), qGreen(grey));
    EXPECT_EQ(qGreen(grey), qBlue(grey));

    QGraphicsScene scene(0, 0, 60, 60);
    auto* item = new QGraphicsRectItem(20, 10, 20, 20);
    item->setBrush(QColor(200, 40, 40));
    item->setPen(Qt::NoPen);
    scene.addItem(item);
    PauseSink{.amount = 1}.applyTo(item);
    EXPECT_DOUBLE_EQ(item->scale(), 0.9);
    ASSERT_TRUE(qobject_cast<PauseSinkEffect*>(item->graphicsEffect()));
    QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        scene.render(&p);
    }
    const QColor centre = image.pixelColor(30, 20);
    EXPECT_LT(centre.hsvSaturationF(), 0.75); // 60 % of the red's saturation
    EXPECT_GT(centre.red(), centre.green());
    EXPECT_LT(image.pixelColor(30, 31).value(), 245); // the shadow, 2 pt below the item
    EXPECT_EQ(image.pixelColor(30, 45).value(), 255); // and no further
}

} // namespace
