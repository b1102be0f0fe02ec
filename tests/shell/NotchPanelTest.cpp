#include "shell/NotchPanel.h"

#include "TestPrint.h"

#include <QGraphicsScene>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <deque>

namespace {

// Answers each scroll with the next scripted disposition and counts the rest.
class ScriptedRouter : public GestureRouter
{
public:
    std::deque<Disposition> answers;
    int mouse = 0;
    int pointer = 0;
    QPointF mouseAt; // in panel coordinates

    void handle(const PointerEvent&, bool) override { ++pointer; }
    Disposition routeScroll(const QWheelEvent&, const QPointF&) override { return next(); }
    Disposition routePinch(const QNativeGestureEvent&, PinchKind, const QPointF&) override
    {
        return next();
    }
    Disposition routePressure(const QEvent&) override { return Disposition::hold; }
    void routeMouse(const QMouseEvent&, const QPointF& at) override
    {
        ++mouse;
        mouseAt = at;
    }

private:
    Disposition next()
    {
        if (answers.empty())
            return Disposition::pass;
        const Disposition d = answers.front();
        answers.pop_front();
        return d;
    }
};

QWheelEvent wheel(int dy)
{
    return QWheelEvent(QPointF(320, 10), QPointF(320, 10), QPoint(0, dy), QPoint(0, dy * 8),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
}

class HostingView : public testing::Test
{
protected:
    QGraphicsScene scene{0, 0, 640, 384};
    NotchHostingView view{&scene};
    ScriptedRouter router;
    std::vector<int> replayed;

    void SetUp() override
    {
        view.router = &router;
        view.dispatch = [this](QEvent& e) {
            ASSERT_EQ(e.type(), QEvent::Wheel);
            replayed.push_back(static_cast<QWheelEvent&>(e).pixelDelta().y());
        };
    }
};

TEST_F(HostingView, HeldEventsReplayInOrderThenTheLastIsDelivered)
{
    router.answers = {Disposition::hold, Disposition::hold, Disposition::hold, Disposition::pass};
    for (int dy : {1, 2, 3}) {
        QWheelEvent e = wheel(dy);
        EXPECT_TRUE(view.intercept(&e));
    }
    EXPECT_EQ(view.heldCount(), 3u);
    QWheelEvent fourth = wheel(4);
    EXPECT_FALSE(view.intercept(&fourth)) << "the fourth goes on to the content itself";
    EXPECT_EQ(replayed, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(view.heldCount(), 0u);
}

TEST_F(HostingView, ConsumeDropsTheHeldRun)
{
    router.answers = {Disposition::hold, Disposition::hold, Disposition::consume,
                      Disposition::pass};
    for (int dy : {1, 2, 3}) {
        QWheelEvent e = wheel(dy);
        EXPECT_TRUE(view.intercept(&e));
    }
    QWheelEvent later = wheel(9);
    view.intercept(&later);
    EXPECT_TRUE(replayed.empty());
}

TEST_F(HostingView, HeldEventsAreCopiesThatOutliveTheOriginals)
{
    router.answers = {Disposition::hold, Disposition::pass};
    {
        QWheelEvent shortLived = wheel(7);
        view.intercept(&shortLived);
    }
    QWheelEvent e = wheel(8);
    view.intercept(&e);
    EXPECT_EQ(replayed, std::vector<int>{7});
}

TEST_F(HostingView, MouseButtonsAreRoutedAndStillDelivered)
{
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(320, 10), QPointF(320, 10), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(view.intercept(&down));
    EXPECT_EQ(router.mouse, 1);
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(320, 10), QPointF(320, 10), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    EXPECT_FALSE(view.intercept(&right));
    EXPECT_EQ(router.mouse, 1) << "right buttons bypass the router";
}

// A window that covers a part of the panel shows that part of the scene, and
// its points still reach the router in the panel's coordinates.
TEST(NotchPanelCover, TheWindowShowsItsPartAndPointsStayThePanels)
{
    QGraphicsScene scene(0, 0, 640, 384);
    NotchPanel panel(&scene);
    ScriptedRouter router;
    panel.host()->router = &router;
    panel.setFrame(QRectF(436, 0, 640, 384));
    EXPECT_EQ(panel.geometry(), QRect(436, 0, 640, 384)) << "the whole panel until told";
    panel.setCover(QRect(200, 0, 240, 40));
    EXPECT_EQ(panel.geometry(), QRect(636, 0, 240, 40));
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(10, 5), QPointF(646, 5), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    panel.host()->intercept(&down);
    EXPECT_EQ(router.mouseAt, QPointF(210, 5));
    // a new frame keeps the cover's place in the panel
    panel.setFrame(QRectF(0, 0, 640, 384));
    EXPECT_EQ(panel.geometry(), QRect(200, 0, 240, 40));
}

TEST_F(HostingView, NoRouterDeliversEverything)
{
    view.router = nullptr;
    router.answers = {Disposition::consume};
    QWheelEvent e = wheel(1);
    EXPECT_FALSE(view.intercept(&e));
    EXPECT_EQ(router.answers.size(), 1u);
}

} // namespace
