// The timer's live wings: the ring in the right wing runs down with the first
// running timer, redrawn once a second while it counts and never while it is
// paused (pictures kept in renders/wings/).
#include "cards/views/LiveWings.h"

#include "Desk/DeskTimers.h"
#include "Desk/TimerRules.h"
#include "fakes/FakeWorkQueue.h"
#include "notch/NotchMotion.h"
#include "support/Render.h"
#include "ui/NoirKit.h"

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QDateTime kStart = QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC);
constexpr int kTimerMinutes = 10;
constexpr double kRingScale = 4;

// The closed notch with its wings out and one ten-minute timer, on a clock
// the test moves together with the queue the ring waits on.
struct TimerWings
{
    FakeWorkQueue queue;
    NotchState state;
    NotchMotion motion;
    DeskTimers timers{{.now = [this] { return now(); },
                       .refresh = [] {},
                       .makeId = [] { return QStringLiteral("t"); }}};
    QGraphicsScene scene;
    LiveWings* wings = nullptr;

    TimerWings()
    {
        scene.setBackgroundBrush(Qt::black);
        state.setHasPhysicalNotch(false);
        state.setActivity(NotchState::Activity::timer);
        motion.set(NotchMotion::Key::a, 1, 0);
        timers.add(kTimerMinutes, QStringLiteral("Tea"));
        wings = new LiveWings({.state = &state,
                               .motion = &motion,
                               .timers = &timers,
                               .now = [this] { return now(); },
                               .queue = &queue});
        scene.addItem(wings);
    }
    QDateTime now() const { return kStart.addMSecs(qint64(queue.now * 1000)); }
    double fillNow() const { return TimerRules::ringFill(timers.timers().front(), now()); }

    // The wings drawn offscreen and kept; how many pixels of the ring are
    // lit in its coral, dimmed or not, rather than its faint grey track.
    int litArc(const QString& name)
    {
        const QRectF all = wings->sceneBoundingRect();
        QImage image((all.size() * kRingScale).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter p(&image);
        scene.render(&p, QRectF(image.rect()), all);
        p.end();
        EXPECT_TRUE(
            image.save(rendersDir(QStringLiteral("wings")) + u'/' + name + QStringLiteral(".png")));
        const QRectF ring = wings->ring()->sceneBoundingRect().translated(-all.topLeft());
        const QRect box = QRectF(ring.topLeft() * kRingScale, ring.size() * kRingScale).toRect();
        int n = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.red() > 60 && c.red() - c.blue() > 30;
            }
        return n;
    }
};

TEST(LiveWings, TimerRingRunsDownWithTheTimer)
{
    TimerWings w;
    ASSERT_TRUE(w.wings->isVisible());
    ASSERT_TRUE(w.wings->ring()->isVisible());
    const double length = kTimerMinutes * 60.0;
    int previous = 0;
    for (const double fill : {1.0, 0.5, 0.1}) {
        SCOPED_TRACE(fill);
        w.queue.advanceTo(length * (1 - fill));
        EXPECT_NEAR(w.wings->ring()->fill(), fill, 1e-9);
        const int lit = w.litArc(QStringLiteral("timer-fill-%1").arg(fill));
        EXPECT_GT(lit, 0);
        if (previous > 0) {
            EXPECT_LT(lit, previous); // the lit arc shrinks
            EXPECT_GT(lit, previous * fill * 0.5);
        }
        previous = lit;
    }
}

TEST(LiveWings, RunningRingTicksEverySecondAPausedOneNever)
{
    TimerWings w;
    // counting: one wait a second, each a step down the ring
    const int before = w.queue.scheduled;
    EXPECT_EQ(before, 1);
    w.queue.advanceTo(10);
    EXPECT_EQ(w.queue.scheduled - before, 10);
    EXPECT_DOUBLE_EQ(w.wings->ring()->fill(), w.fillNow());
    EXPECT_TRUE(w.wings->ring()->running());

    // paused: it stands still at its fill and waits on nothing
    w.timers.togglePause(QStringLiteral("t"));
    const double paused = w.wings->ring()->fill();
    const int atPause = w.queue.scheduled;
    w.queue.advanceTo(40);
    EXPECT_EQ(w.queue.scheduled, atPause);
    EXPECT_DOUBLE_EQ(w.wings->ring()->fill(), paused);
    EXPECT_FALSE(w.wings->ring()->running());
    EXPECT_GT(w.litArc(QStringLiteral("timer-paused")), 0);

    // resumed: it runs down again
    w.timers.togglePause(QStringLiteral("t"));
    w.queue.advanceTo(45);
    EXPECT_EQ(w.queue.scheduled - atPause, 6);
    EXPECT_LT(w.wings->ring()->fill(), paused);
}

} // namespace
