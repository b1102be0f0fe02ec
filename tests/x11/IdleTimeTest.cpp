#include "platform/IdleTime.h"

#include <QProcess>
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
    // two places, so the pointer moves wherever an earlier test left it
    QProcess move;
    move.start(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QStringLiteral("17"), QStringLiteral("23"),
                QStringLiteral("mousemove"), QStringLiteral("18"), QStringLiteral("24")});
    ASSERT_TRUE(move.waitForFinished(10000));
    ASSERT_EQ(move.exitCode(), 0);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<double> now = idle->seconds();
            return now && *now < *before;
        },
        10000));
}

} // namespace
