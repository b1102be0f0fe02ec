#include "platform/dbus/SessionEvents.h"

#include "fakes/PrivateBus.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");

TEST(SessionEvents, SleepAndWakeCountOnlyFromLogind)
{
    PrivateBusDaemon daemon;
    ASSERT_TRUE(daemon.start()) << "dbus-daemon is part of the test machine";
    Peer own(daemon.address(), QStringLiteral("events"));
    Peer logind(daemon.address(), QStringLiteral("logind"));
    Peer impostor(daemon.address(), QStringLiteral("impostor"));
    ASSERT_TRUE(logind.claim(QStringLiteral("org.freedesktop.login1")));

    SessionEvents events(own.connection(), own.connection());
    events.start();
    QSignalSpy woke(&events, &SessionEvents::woke);
    QSignalSpy sleeping(&events, &SessionEvents::aboutToSleep);

    // the owner is learnt asynchronously: repeat until heard
    for (int i = 0; i < 50 && sleeping.isEmpty(); ++i) {
        logind.signal(kManagerPath, kManager, QStringLiteral("PrepareForSleep"), {true});
        sleeping.wait(100);
    }
    ASSERT_EQ(sleeping.count(), 1);
    EXPECT_TRUE(events.asleep());

    impostor.signal(kManagerPath, kManager, QStringLiteral("PrepareForSleep"), {false});
    impostor.flush();
    QTest::qWait(200);
    EXPECT_EQ(woke.count(), 0) << "a forged wake is refused";

    logind.signal(kManagerPath, kManager, QStringLiteral("PrepareForSleep"), {false});
    ASSERT_TRUE(woke.wait(2000));
    EXPECT_FALSE(events.asleep());
}

} // namespace
