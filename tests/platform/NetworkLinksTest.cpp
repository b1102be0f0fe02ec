#include "platform/NetworkLinks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

} // namespace
