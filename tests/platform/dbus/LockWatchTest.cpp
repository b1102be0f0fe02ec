#include "platform/dbus/LockWatch.h"

#include "fakes/PrivateBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");
const QString kSessionPath = QStringLiteral("/org/freedesktop/login1/session/_31");
const QString kSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kLock = QStringLiteral("Lock");
const QString kUnlock = QStringLiteral("Unlock");
const QString kActiveChanged = QStringLiteral("ActiveChanged");
const QString kHint = QStringLiteral("LockedHint");
const QString kActive = QStringLiteral("Active");

void sessionProperties(Peer& peer, const QVariantMap& changed)
{
    peer.signal(kSessionPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                QStringLiteral("PropertiesChanged"),
                {kSession, QVariant::fromValue(changed), QStringList()});
}

void sessionProperty(Peer& peer, const QString& key, bool value)
{
    sessionProperties(peer, {{key, value}});
}

// A bus daemon of our own, so no test reaches the machine's logind or desktop.
class LockWatchBus : public testing::Test
{
protected:
    void SetUp() override
    {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address")});
        if (!m_daemon.waitForStarted(5000) || !m_daemon.waitForReadyRead(5000))
            GTEST_SKIP() << "dbus-daemon could not be started";
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        m_watcherBus = std::make_unique<Peer>(m_address, QStringLiteral("watcher"));
        ASSERT_TRUE(m_watcherBus->connection().isConnected());
    }

    void TearDown() override
    {
        m_watch.reset();
        m_watcherBus.reset();
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }

    void watch()
    {
        const QDBusConnection& c = m_watcherBus->connection();
        m_watch = LockWatch::createOnBuses(c, c, kSessionPath);
        m_locked = std::make_unique<QSignalSpy>(m_watch.get(), &LockWatch::locked);
        m_unlocked = std::make_unique<QSignalSpy>(m_watch.get(), &LockWatch::unlocked);
    }

    // The watcher learns the owner asynchronously: repeat until heard.
    template <typename Send> bool heard(QSignalSpy& spy, Send send)
    {
        const qsizetype before = spy.count();
        for (int i = 0; i < 50; ++i) {
            send();
            if (spy.wait(100) || spy.count() > before)
                return true;
        }
        return false;
    }

    // Lets anything already routed to the watcher arrive.
    static void settle() { QTest::qWait(200); }

    QProcess m_daemon;
    QString m_address;
    std::unique_ptr<Peer> m_watcherBus;
    std::unique_ptr<LockWatch> m_watch;
    std::unique_ptr<QSignalSpy> m_locked;
    std::unique_ptr<QSignalSpy> m_unlocked;
};

TEST_F(LockWatchBus, LogindSignalsCountOnlyFromTheCurrentOwner)
{
    Peer logind(m_address, QStringLiteral("logind-a"));
    ASSERT_TRUE(logind.claim(kLogind));
    watch();
    ASSERT_TRUE(heard(*m_locked, [&] { logind.signal(kSessionPath, kSession, kLock); }));
    const qsizetype locks = m_locked->count();

    Peer impostor(m_address, QStringLiteral("impostor"));
    impostor.signal(kSessionPath, kSession, kUnlock);
    sessionProperty(impostor, kHint, false);
    impostor.flush();
    logind.signal(kSessionPath, kSession, kLock);
    ASSERT_TRUE(m_locked->wait(2000));
    EXPECT_EQ(m_locked->count(), locks + 1);
    EXPECT_EQ(m_unlocked->count(), 0);

    // The name changes hands: the old owner is now nobody.
    ASSERT_TRUE(logind.release(kLogind));
    Peer successor(m_address, QStringLiteral("logind-b"));
    ASSERT_TRUE(successor.claim(kLogind));
    logind.signal(kSessionPath, kSession, kUnlock);
    logind.flush();
    settle();
    EXPECT_EQ(m_unlocked->count(), 0);
    EXPECT_TRUE(heard(*m_unlocked, [&] { successor.signal(kSessionPath, kSession, kUnlock); }));
}

TEST_F(LockWatchBus, LogindPropertiesAndOtherSessions)
{
    Peer logind(m_address, QStringLiteral("logind"));
    ASSERT_TRUE(logind.claim(kLogind));
    watch();
    ASSERT_TRUE(heard(*m_locked, [&] { sessionProperty(logind, kHint, true); }));
    ASSERT_TRUE(heard(*m_unlocked, [&] { sessionProperty(logind, kHint, false); }));
    // Switching away from the session and back.
    EXPECT_TRUE(heard(*m_locked, [&] { sessionProperty(logind, kActive, false); }));
    EXPECT_TRUE(heard(*m_unlocked, [&] { sessionProperty(logind, kActive, true); }));
    // Back to a session whose screen is still locked.
    const qsizetype unlocks = m_unlocked->count();
    const QVariantMap stillLocked{{kActive, true}, {kHint, true}};
    EXPECT_TRUE(heard(*m_locked, [&] { sessionProperties(logind, stillLocked); }));
    settle();
    EXPECT_EQ(m_unlocked->count(), unlocks);

    // Another user's session locking is not ours.
    const qsizetype locks = m_locked->count();
    const QString otherSession = QStringLiteral("/org/freedesktop/login1/session/_32");
    logind.signal(otherSession, kSession, kLock);
    logind.flush();
    settle();
    EXPECT_EQ(m_locked->count(), locks);
}

TEST_F(LockWatchBus, ScreenSaverCountsOnlyFromItsOwner)
{
    Peer saver(m_address, QStringLiteral("saver"));
    ASSERT_TRUE(saver.claim(kSaver));
    watch();
    const auto active = [&saver](bool on) {
        saver.signal(kSaverPath, kSaver, kActiveChanged, {on});
    };
    ASSERT_TRUE(heard(*m_locked, [&] { active(true); }));

    Peer impostor(m_address, QStringLiteral("impostor"));
    impostor.signal(kSaverPath, kSaver, kActiveChanged, {false});
    impostor.flush();
    active(false);
    ASSERT_TRUE(m_unlocked->wait(2000));
    settle();
    EXPECT_EQ(m_unlocked->count(), 1);
}

TEST(LockWatch, WithoutABusItIsUnavailable)
{
    const QDBusConnection none = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none"));
    const auto w = LockWatch::createOnBuses(none, none, kSessionPath);
    EXPECT_FALSE(w->available());
    QDBusConnection::disconnectFromBus(QStringLiteral("none"));
}

} // namespace
