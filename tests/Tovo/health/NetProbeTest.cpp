#include "Tovo/health/NetProbe.h"

#include "support/Until.h"

#include <QElapsedTimer>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <thread>

namespace {

bool probe(const QString& host, quint16 port, double timeout,
           const NetProbe::Resolver& resolve = {})
{
    QObject context;
    QFuture<bool> future = NetProbe::tcp(host, port, timeout, &context, resolve);
    EXPECT_TRUE(until([&future] { return future.isFinished(); }, 30000));
    return future.isFinished() && future.result();
}

TEST(NetProbe, LoopbackPortOpenOrClosed)
{
    QTcpServer open;
    ASSERT_TRUE(open.listen(QHostAddress::LocalHost));
    EXPECT_TRUE(probe("127.0.0.1", open.serverPort(), 3));
    EXPECT_TRUE(probe("localhost", open.serverPort(), 3));

    QTcpServer gone;
    ASSERT_TRUE(gone.listen(QHostAddress::LocalHost));
    const quint16 closed = gone.serverPort();
    gone.close();
    EXPECT_FALSE(probe("127.0.0.1", closed, 3));
    EXPECT_FALSE(probe("127.0.0.1", 0, 3));
}

TEST(NetProbe, LookupThatNeverAnswersEndsAtTheDeadline)
{
    // the seam holds the lookup past its deadline, as a resolver that never answers
    const NetProbe::Resolver silent = [](const QString&, quint16, QDeadlineTimer deadline) {
        while (!deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return std::optional<NetProbe::Addresses>();
    };
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(probe("never.invalid", 443, 0.3, silent));
    EXPECT_GE(clock.elapsed(), 300);
}

TEST(NetProbe, TailscaleRange)
{
    const auto v4 = [](int a, int b) { return quint32(a) << 24 | quint32(b) << 16 | 1; };
    EXPECT_TRUE(NetProbe::inTailscaleRange(v4(100, 64)));
    EXPECT_TRUE(NetProbe::inTailscaleRange(v4(100, 127)));
    EXPECT_FALSE(NetProbe::inTailscaleRange(v4(100, 63)));
    EXPECT_FALSE(NetProbe::inTailscaleRange(v4(100, 128)));
    EXPECT_FALSE(NetProbe::inTailscaleRange(v4(10, 64)));
}

} // namespace
