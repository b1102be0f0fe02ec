#include "platform/kernel/StrictTimer.h"

#include "support/Descriptors.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

constexpr int kBound = 10'000; // ms: a loaded machine is slow, never this slow

QDateTime in(double s)
{
    return QDateTime::currentDateTimeUtc().addMSecs(qint64(s * 1000));
}

TEST(StrictTimer, FiresOnTheGuiLoopAtItsWallClockTime)
{
    const std::unique_ptr<StrictTimer> timer = StrictTimer::createSystem();
    ASSERT_TRUE(timer->available());
    QThread* firedOn = nullptr;
    QDateTime firedAt;
    QObject::connect(timer.get(), &StrictTimer::fired, timer.get(), [&] {
        firedOn = QThread::currentThread();
        firedAt = QDateTime::currentDateTimeUtc();
    });
    const QDateTime due = in(0.6);
    timer->arm(due);
    ASSERT_TRUE(QTest::qWaitFor([&] { return firedOn != nullptr; }, kBound));
    EXPECT_EQ(firedOn, QCoreApplication::instance()->thread());
    EXPECT_GE(firedAt, due);
}

TEST(StrictTimer, ATimeAlreadyPastFiresAtOnce)
{
    const std::unique_ptr<StrictTimer> timer = StrictTimer::createSystem();
    QSignalSpy fired(timer.get(), &StrictTimer::fired);
    timer->arm(in(-30));
    EXPECT_TRUE(fired.wait(kBound));
}

TEST(StrictTimer, ReArmedOrCancelledItDoesNotFireAtTheOldTime)
{
    const std::unique_ptr<StrictTimer> moved = StrictTimer::createSystem();
    const std::unique_ptr<StrictTimer> cancelled = StrictTimer::createSystem();
    const std::unique_ptr<StrictTimer> sentinel = StrictTimer::createSystem();
    QList<QDateTime> movedFired;
    QObject::connect(moved.get(), &StrictTimer::fired, moved.get(),
                     [&] { movedFired << QDateTime::currentDateTimeUtc(); });
    QSignalSpy cancelledFired(cancelled.get(), &StrictTimer::fired);
    QSignalSpy sentinelFired(sentinel.get(), &StrictTimer::fired);

    moved->arm(in(0.2));
    cancelled->arm(in(0.2));
    const QDateTime later = in(1.2);
    moved->arm(later);
    cancelled->cancel();
    sentinel->arm(in(0.7));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !movedFired.isEmpty(); }, kBound));
    EXPECT_GE(movedFired.first(), later) << "the first arming was replaced";
    ASSERT_TRUE(sentinelFired.count() == 1 || sentinelFired.wait(kBound));
    QCoreApplication::processEvents();
    EXPECT_EQ(cancelledFired.count(), 0);
    EXPECT_EQ(movedFired.size(), 1);
}

TEST(StrictTimer, AListenerMayDeleteATimerDueWithItsOwn)
{
    auto first = StrictTimer::createSystem();
    auto second = StrictTimer::createSystem();
    const std::unique_ptr<StrictTimer> later = StrictTimer::createSystem();
    QSignalSpy laterFired(later.get(), &StrictTimer::fired);
    int fired = 0;
    QObject::connect(first.get(), &StrictTimer::fired, first.get(), [&] {
        ++fired;
        second.reset();
    });
    QObject::connect(second.get(), &StrictTimer::fired, second.get(), [&] { ++fired; });
    const QDateTime due = in(0.2);
    first->arm(due);
    second->arm(due);
    later->arm(in(0.5));
    ASSERT_TRUE(laterFired.wait(kBound));
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(second, nullptr);
}

TEST(StrictTimer, AllOfThemShareOneTimerfd)
{
    const std::unique_ptr<StrictTimer> first = StrictTimer::createSystem();
    first->arm(in(30));
    const QString timerfd = QStringLiteral("anon_inode:[timerfd]");
    const int open = descriptorsOf(timerfd);
    EXPECT_GE(open, 1);
    const std::unique_ptr<StrictTimer> second = StrictTimer::createSystem();
    const std::unique_ptr<StrictTimer> third = StrictTimer::createSystem();
    second->arm(in(20));
    third->arm(in(40));
    EXPECT_EQ(descriptorsOf(timerfd), open);
}

} // namespace
