#include "base/Once.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(Once, RacingResumesDeliverExactlyOneValue)
{
    for (int round = 0; round < 50; ++round) {
        std::atomic<int> deliveries{0};
        std::atomic<int> delivered{-1};
        Once<int> once([&](int value) {
            ++deliveries;
            delivered = value;
        });
        std::atomic<int> winners{0};
        std::atomic<int> winner{-2};
        std::vector<std::thread> racers;
        for (int i = 0; i < 8; ++i) {
            racers.emplace_back([&, i] {
                if (once.resume(i)) {
                    ++winners;
                    winner = i;
                }
            });
        }
        for (std::thread& racer : racers)
            racer.join();
        ASSERT_EQ(deliveries, 1);
        ASSERT_EQ(winners, 1);
        ASSERT_EQ(delivered.load(), winner.load());
        EXPECT_FALSE(once.resume(99));
        EXPECT_EQ(deliveries, 1);
    }
}

} // namespace
