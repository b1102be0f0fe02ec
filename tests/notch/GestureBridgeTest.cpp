#include "notch/GestureBridge.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Wired
{
    GestureBridge bridge;
    int began = 0;
    std::vector<double> moves;
    std::vector<double> ends;
    Wired()
    {
        bridge.onRailBegan = [this] { ++began; };
        bridge.onRailMoved = [this](double d) { moves.push_back(d); };
        bridge.onRailEnded = [this](double v) { ends.push_back(v); };
    }
};

TEST(GestureBridge, ADragReportsItsMovementsAfterBeginning)
{
    Wired w;
    w.bridge.drag(10);
    EXPECT_EQ(w.began, 1);
    w.bridge.drag(25);
    EXPECT_EQ(w.began, 1);
    EXPECT_EQ(w.moves, (std::vector<double>{10, 15}));
}

TEST(GestureBridge, TheEndReportsFourTimesThePredictedDistanceOnce)
{
    Wired w;
    w.bridge.drag(5);
    w.bridge.dragEnded(20, 80);
    EXPECT_EQ(w.ends, (std::vector<double>{240}));
    w.bridge.dragEnded(20, 80);
    EXPECT_EQ(w.ends.size(), 1u);

    w.bridge.drag(-4); // a new drag begins afresh
    EXPECT_EQ(w.began, 2);
    EXPECT_EQ(w.moves.back(), -4);
}

TEST(GestureBridge, ADragThatNeverMovedEndsNothing)
{
    Wired w;
    w.bridge.dragEnded(0, 100);
    EXPECT_TRUE(w.ends.empty());
}

TEST(GestureBridge, HooksDoNothingBeforeTheControllerConnects)
{
    GestureBridge bridge;
    bridge.drag(10);
    bridge.dragEnded(10, 20);
    bridge.onTab(NotchState::Tab::shelf);
    bridge.onUnfurl();
    bridge.onCards();
    bridge.onStepAside();
    bridge.onRailMoved = nullptr; // an emptied hook is skipped, not called
    bridge.drag(3);
    EXPECT_TRUE(bridge.dragging());
}

} // namespace
