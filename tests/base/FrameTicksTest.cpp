#include "base/FrameTicks.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr double kI = FrameTicks::interval;

TEST(FrameTicks, EachTickIsDueOnTheGridAndFiresOnce)
{
    struct Case
    {
        const char* name;
        double now;
        long long last;
        long long n;
        int waitMs;
    };
    const Case cases[] = {
        {"from the start", 0, 0, 1, 9}, // 8.33 ms, in whole milliseconds
        {"just before a tick", 1 * kI - 0.0001, 0, 1, 1},
        {"just after it fired", 1 * kI + 0.0002, 1, 2, 9},
        {"fired late: the next one on the grid", 3 * kI + 0.0008, 3, 4, 8},
        {"far behind: no burst of ticks", 10 * kI + 0.001, 3, 11, 8},
        {"a tick never fires twice", 5 * kI - 0.0003, 5, 6, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FrameTicks::Next next = FrameTicks::next(c.now, c.last);
        EXPECT_EQ(next.n, c.n);
        EXPECT_EQ(next.waitMs, c.waitMs);
    }
}

TEST(FrameTicks, TwoListenersTickTogether)
{
    FrameTicks ticks;
    int a = 0;
    int b = 0;
    QObject::connect(&ticks, &FrameTicks::tick, [&] { ++a; });
    QObject::connect(&ticks, &FrameTicks::tick, [&] { ++b; });
    ticks.start();
    ticks.start(); // again: still one clock
    ASSERT_TRUE(QTest::qWaitFor([&] { return a >= 3; }, 5000));
    EXPECT_EQ(a, b);
    EXPECT_TRUE(ticks.running());
}

} // namespace
