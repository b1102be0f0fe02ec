#include "platform/IdleTime.h"

#include "../support/PointerMove.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// The X server counts the time since the last input, and a pointer move
// starts the count again.
TEST(IdleTime, CountsFromTheLastInput)
{
    const auto idle = IdleTime::createSystem();
    ASSERT_TRUE(idle->seconds());
    std::optional<double> before;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            before = idle->seconds();
            return before && *before >= 0.5;
        },
        20000));
    movePointer();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<double> now = idle->seconds();
            return now && *now < *before;
        },
        10000));
}

} // namespace
