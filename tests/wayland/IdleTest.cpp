#include "platform/IdleTime.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The compositor's notices, through the protocol the script names
// (WL_IDLE_FROM), give the count, which grows while nothing moves and drops
// at a key.
TEST(IdleOnTheCompositor, GrowsWhileStillAndDropsAtAKey)
{
    testing::internal::CaptureStdout();
    const std::unique_ptr<IdleTime> idle = IdleTime::createSystem();
    const std::string log = testing::internal::GetCapturedStdout();
    const std::string from = qEnvironmentVariable("WL_IDLE_FROM").toStdString();
    ASSERT_FALSE(from.empty());
    EXPECT_NE(log.find("[idle] idle time from the compositor's " + from), std::string::npos) << log;

    std::optional<double> s;
    const auto reaches = [&](const std::function<bool(double)>& want, int ms) {
        return QTest::qWaitFor([&] { return (s = idle->seconds()) && want(*s); }, ms);
    };
    // past the compositor's notice, then on
    ASSERT_TRUE(reaches([](double v) { return v >= 2.5; }, 20000)) << (s ? *s : -1);
    const double still = *s;
    ASSERT_TRUE(reaches([&](double v) { return v >= still + 0.5; }, 10000));
    const double before = *s;

    QProcess input;
    input.start(qEnvironmentVariable("WL_INPUT"));
    ASSERT_TRUE(input.waitForStarted(5000));
    input.write("key a\n");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            input.waitForReadyRead(10);
            return input.canReadLine() && input.readLine().startsWith("ok key a");
        },
        10000))
        << input.readAllStandardError().toStdString();
    // without the key the count would only have grown
    EXPECT_TRUE(reaches([&](double v) { return v < before; }, 10000)) << *s;
    input.closeWriteChannel();
    EXPECT_TRUE(input.waitForFinished(5000));
}

} // namespace
