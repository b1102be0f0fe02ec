#include "Desk/nearby/Nearby.h"
#include "base/Defaults.h"
#include "fakes/FakeAvahi.h"
#include "support/Until.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The model on Avahi over a private bus.
class NearbyAvahi : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_daemon.start());
        m_bus = QDBusConnection::connectToBus(m_daemon.address(), QStringLiteral("nearby-avahi"));
        m_avahi = std::make_unique<FakeAvahi>(m_daemon.address());
        ASSERT_TRUE(m_avahi->ok());
        m_prefs = Defaults::inMemory({{QStringLiteral("nearby.on"), true},
                                      {QStringLiteral("nearby.id"), QStringLiteral("mineminemi")}});
        Nearby::Setup setup{
            .settings = [this]() -> Defaults& { return *m_prefs; },
            .folders = {.inbox = m_dir.path() + "/in", .clips = m_dir.path() + "/clips"},
            .discovery = NearbyDiscovery::createAvahi(m_bus),
            .listenAddress = QHostAddress::LocalHost,
            .computerName = [] { return QStringLiteral("Atelier"); },
        };
        m_model = std::make_unique<Nearby>(std::move(setup));
        m_model->start();
        ASSERT_TRUE(until([&] { return m_avahi->started && m_avahi->committed; }));
    }
    void TearDown() override
    {
        m_model.reset();
        m_avahi.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("nearby-avahi"));
    }

    PrivateBusDaemon m_daemon;
    QDBusConnection m_bus{QString()};
    std::unique_ptr<FakeAvahi> m_avahi;
    QTemporaryDir m_dir;
    std::unique_ptr<Defaults> m_prefs;
    std::unique_ptr<Nearby> m_model;
};

TEST_F(NearbyAvahi, PublishesItsNameTypeAndPort)
{
    const QVariantList a = m_avahi->added;
    ASSERT_EQ(a.size(), 9);
    EXPECT_EQ(a.at(0).toInt(), -1); // any interface
    EXPECT_EQ(a.at(1).toInt(), -1); // any protocol
    EXPECT_EQ(a.at(3).toString(), "OM1|mineminemi|Atelier");
    EXPECT_EQ(a.at(4).toString(), "_ombry._tcp");
    EXPECT_EQ(a.at(7).toUInt(), *m_model->port());
    EXPECT_EQ(qdbus_cast<QList<QByteArray>>(a.at(8)), QList<QByteArray>()); // no TXT
    EXPECT_EQ(m_avahi->prepared.value(2).toString(), "_ombry._tcp");
}

TEST_F(NearbyAvahi, OneComputerOutOfThreeItems)
{
    m_avahi->resolutions["OM1|abcdefghij|Papa"] = {QStringLiteral("192.168.1.7"), 51000};
    m_avahi->itemNew(QStringLiteral("OM1|mineminemi|Atelier")); // this computer
    m_avahi->itemNew(QStringLiteral("Living room TV"));
    m_avahi->itemNew(QStringLiteral("OM1|abcdefghij|Papa"), 1); // the same, seen over IPv6
    m_avahi->itemNew(QStringLiteral("OM1|abcdefghij|Papa"));
    ASSERT_TRUE(until([&] { return !m_model->peers().isEmpty() && m_model->peers()[0].endpoint; }));
    ASSERT_EQ(m_model->peers().size(), 1);
    const Nearby::Peer& papa = m_model->peers()[0];
    EXPECT_EQ(papa.id, "abcdefghij");
    EXPECT_EQ(papa.name, "Papa");
    EXPECT_EQ(papa.endpoint->address, QHostAddress(QStringLiteral("192.168.1.7")));
    EXPECT_EQ(papa.endpoint->port, 51000);
}

TEST_F(NearbyAvahi, SignalsCountOnlyFromAvahi)
{
    Peer impostor(m_daemon.address(), QStringLiteral("impostor"));
    impostor.signal(FakeAvahi::kBrowserPath, FakeAvahi::kBrowser, QStringLiteral("ItemNew"),
                    FakeAvahi::item(QStringLiteral("OM1|zzzzzzzzzz|Evil")));
    impostor.flush();
    m_avahi->resolutions["OM1|zzzzzzzzzz|Evil"] = {QStringLiteral("10.0.0.66"), 51000};
    m_avahi->resolutions["OM1|abcdefghij|Papa"] = {QStringLiteral("fe80::1"), 51000};
    m_avahi->itemNew(QStringLiteral("OM1|abcdefghij|Papa"), 1);
    ASSERT_TRUE(until([&] { return !m_model->peers().isEmpty() && m_model->peers()[0].endpoint; }));
    ASSERT_EQ(m_model->peers().size(), 1);
    EXPECT_EQ(m_model->peers()[0].id, "abcdefghij");
    // a link-local address keeps the interface it was seen on
    EXPECT_EQ(m_model->peers()[0].endpoint->address.scopeId(), "2");
}

TEST(NearbyAvahiGroup, ACollisionFromAvahiFailsTheListener)
{
    PrivateBusDaemon daemon;
    ASSERT_TRUE(daemon.start());
    FakeAvahi avahi(daemon.address());
    ASSERT_TRUE(avahi.ok());
    const QDBusConnection bus = QDBusConnection::connectToBus(daemon.address(), "avahi-group");
    {
        const auto discovery = NearbyDiscovery::createAvahi(bus);
        QSignalSpy failed(discovery.get(), &NearbyDiscovery::failed);
        discovery->publish(QStringLiteral("OM1|abcdefghij|Papa"), 4000);
        ASSERT_TRUE(until([&] { return avahi.committed; }));
        Peer impostor(daemon.address(), QStringLiteral("impostor"));
        impostor.signal(FakeAvahi::kGroupPath, QStringLiteral("org.freedesktop.Avahi.EntryGroup"),
                        QStringLiteral("StateChanged"), {3, QString()});
        impostor.flush();
        avahi.groupState(2); // established
        avahi.groupState(3); // collision
        ASSERT_TRUE(until([&] { return failed.size() > 0; }));
        EXPECT_EQ(failed.size(), 1);
    }
    QDBusConnection::disconnectFromBus("avahi-group");
}

} // namespace
