#include "platform/dbus/NetworkLinks.h"

#include "fakes/FakeNetworkManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class NetworkLinksSysfs : public testing::Test
{
protected:
    void link(const QString& name, const QString& type, const QString& state, bool wireless = false)
    {
        QDir root(m_dir.path());
        root.mkpath(name + (wireless ? QStringLiteral("/wireless") : QString()));
        write(name + QStringLiteral("/type"), type);
        write(name + QStringLiteral("/operstate"), state);
    }
    void write(const QString& file, const QString& text)
    {
        QFile f(m_dir.path() + QLatin1Char('/') + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8() + "\n");
    }
    NetworkLinks::State read() const { return NetworkLinks::fromSysfs(m_dir.path()); }

    QTemporaryDir m_dir;
};

TEST_F(NetworkLinksSysfs, WifiOfType1IsNotEthernet)
{
    link("wlp2s0", "1", "up", true);
    EXPECT_EQ(read(), (NetworkLinks::State{.wifi = true, .wired = false}));
    link("enp3s0", "1", "down");
    EXPECT_EQ(read(), (NetworkLinks::State{.wifi = true, .wired = false}));
    link("enp3s0", "1", "up");
    EXPECT_EQ(read(), (NetworkLinks::State{.wifi = true, .wired = true}));
}

TEST_F(NetworkLinksSysfs, LoopbackAndVirtualDoNotCount)
{
    link("lo", "1", "up");
    // a bridge: its folder lives under devices/virtual
    QDir(m_dir.path()).mkpath(QStringLiteral("devices/virtual/net/br0"));
    ASSERT_TRUE(QFile::link(m_dir.path() + QStringLiteral("/devices/virtual/net/br0"),
                            m_dir.path() + QStringLiteral("/br0")));
    write("br0/type", "1");
    write("br0/operstate", "up");
    link("sit0", "776", "up");
    EXPECT_EQ(read(), NetworkLinks::State{});
}

// NetworkManager on a private bus: the device kinds, their state 100, and
// only NetworkManager's own signals count.
TEST(NetworkLinksNM, FollowsDevicesOfTheRealOwner)
{
    PrivateBusDaemon daemon;
    if (!daemon.start())
        GTEST_SKIP() << "dbus-daemon could not be started";
    using NM = FakeNetworkManager;
    NM nm(daemon.address());
    ASSERT_TRUE(nm.ok());
    nm.setDevice(1, NM::wifi, NM::activated);
    nm.setDevice(2, NM::ethernet, NM::disconnected);
    nm.setDevice(3, 14, NM::activated); // a generic device (loopback) never counts
    Peer client(daemon.address(), QStringLiteral("links"));
    const auto links = NetworkLinks::createNetworkManager(client.connection());
    const auto until = [&](NetworkLinks::State want) {
        return QTest::qWaitFor([&] { return links->state() == want; }, 10000);
    };
    ASSERT_TRUE(until({.wifi = true}));

    nm.setDevice(2, NM::ethernet, NM::activated);
    ASSERT_TRUE(until({.wifi = true, .wired = true}));
    nm.setDevice(1, NM::wifi, 70); // connecting again is not up
    ASSERT_TRUE(until({.wired = true}));

    // a forged state change from another connection is ignored
    Peer forger(daemon.address(), QStringLiteral("forger"));
    forger.signal(NM::path(2), QStringLiteral("org.freedesktop.DBus.Properties"),
                  QStringLiteral("PropertiesChanged"),
                  {NM::kDevice, QVariant::fromValue(QVariantMap{{QStringLiteral("State"), 30u}}),
                   QStringList()});
    forger.flush();
    // a later change of another device, read from its signal alone, finds Ethernet still up
    nm.setDevice(1, NM::wifi, NM::activated);
    ASSERT_TRUE(until({.wifi = true, .wired = true}));

    nm.removeDevice(2);
    ASSERT_TRUE(until({.wifi = true}));
}

} // namespace
