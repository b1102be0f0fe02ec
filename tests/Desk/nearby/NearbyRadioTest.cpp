#include "Desk/nearby/NearbyRadio.h"

#include "Desk/nearby/Nearby.h"
#include "base/Defaults.h"
#include "fakes/PrivateBus.h"
#include "support/LogLines.h"
#include "support/Until.h"

#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVirtualObject>
#include <QEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace {

using Interfaces = QMap<QString, QVariantMap>;
using Managed = QMap<QDBusObjectPath, Interfaces>;

const QString kAdapterPath = QStringLiteral("/org/bluez/hci0");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kDevice1 = QStringLiteral("org.bluez.Device1");

// BlueZ with one LE adapter: it records the advertisement registrations and
// the discovery calls, and sends the signals the test asks for.
class LeBlueZ final : public QDBusVirtualObject
{
public:
    explicit LeBlueZ(const QString& address)
        : m_peer(address, QStringLiteral("le-bluez"))
    {
        qDBusRegisterMetaType<Interfaces>();
        qDBusRegisterMetaType<Managed>();
        QDBusConnection c = m_peer.connection();
        m_ok = c.registerVirtualObject(QStringLiteral("/"), this, QDBusConnection::SubPath) &&
               m_peer.claim(QStringLiteral("org.bluez"));
    }
    ~LeBlueZ() override
    {
        QDBusConnection c = m_peer.connection();
        c.unregisterObject(QStringLiteral("/"));
    }

    bool ok() const { return m_ok; }
    Peer& peer() { return m_peer; }

    bool adapter = true;
    bool powered = true;
    int asked = 0; // GetManagedObjects
    struct Registration
    {
        QString owner;
        QString path;
    };
    std::vector<Registration> registered;
    int unregistered = 0;
    QVariantMap filter;
    int started = 0;

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& m, const QDBusConnection& c) override
    {
        const QString member = m.member();
        if (member == QLatin1String("GetManagedObjects")) {
            ++asked;
            Managed managed;
            if (adapter)
                managed[QDBusObjectPath(kAdapterPath)] = {
                    {QStringLiteral("org.bluez.Adapter1"), {{QStringLiteral("Powered"), powered}}},
                    {QStringLiteral("org.bluez.LEAdvertisingManager1"), {}}};
            return c.send(m.createReply(QVariant::fromValue(managed)));
        }
        if (m.path() != kAdapterPath)
            return false;
        if (member == QLatin1String("RegisterAdvertisement"))
            registered.push_back(
                {m.service(), m.arguments().value(0).value<QDBusObjectPath>().path()});
        else if (member == QLatin1String("UnregisterAdvertisement"))
            ++unregistered;
        else if (member == QLatin1String("SetDiscoveryFilter"))
            filter = qdbus_cast<QVariantMap>(m.arguments().value(0));
        else if (member == QLatin1String("StartDiscovery"))
            ++started;
        else if (member != QLatin1String("StopDiscovery"))
            return false;
        return c.send(m.createReply());
    }

    void deviceAdded(const QString& path, const QVariantMap& device)
    {
        m_peer.signal(QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                      QStringLiteral("InterfacesAdded"),
                      {QVariant::fromValue(QDBusObjectPath(path)),
                       QVariant::fromValue(Interfaces{{kDevice1, device}})});
    }
    static QVariantList change(const QString& interface, const QVariantMap& changed)
    {
        return {interface, changed, QStringList()};
    }
    void rssi(const QString& path, int value)
    {
        m_peer.signal(
            path, kProperties, QStringLiteral("PropertiesChanged"),
            change(kDevice1, {{QStringLiteral("RSSI"), QVariant::fromValue(qint16(value))}}));
    }
    void power(bool on)
    {
        m_peer.signal(
            kAdapterPath, kProperties, QStringLiteral("PropertiesChanged"),
            change(QStringLiteral("org.bluez.Adapter1"), {{QStringLiteral("Powered"), on}}));
    }

private:
    Peer m_peer;
    bool m_ok = false;
};

QVariantMap device(const QString& name, int rssi)
{
    return {{QStringLiteral("Name"), name},
            {QStringLiteral("RSSI"), QVariant::fromValue(qint16(rssi))}};
}

class NearbyRadioBus : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_daemon.start());
        m_bluez = std::make_unique<LeBlueZ>(m_daemon.address());
        ASSERT_TRUE(m_bluez->ok());
        m_bus = QDBusConnection::connectToBus(m_daemon.address(), QStringLiteral("radio"));
    }
    void TearDown() override
    {
        m_radio.reset();
        m_bluez.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("radio"));
    }

    void startRadio()
    {
        m_radio = std::make_unique<NearbyRadio>(m_bus, QStringLiteral("mineminemi"));
        m_radio->onSeen = [this](const QString& id, int rssi) {
            const std::lock_guard lock(m_lock);
            m_seen.push_back({id, rssi});
        };
        m_radio->start();
    }
    std::vector<std::pair<QString, int>> seen()
    {
        const std::lock_guard lock(m_lock);
        return m_seen;
    }
    bool heard(int rssi)
    {
        const auto all = seen();
        return !all.empty() && all.back().second == rssi;
    }
    // The advertisement's properties as BlueZ reads them; the answer also
    // proves that the radio took everything sent to it before.
    QVariantMap advertisement()
    {
        const QDBusMessage get =
            QDBusMessage::createMethodCall(m_bus.baseService(), NearbyRadio::advertisementPath,
                                           kProperties, QStringLiteral("GetAll"));
        QDBusMessage ask = get;
        ask << QStringLiteral("org.bluez.LEAdvertisement1");
        const QDBusReply<QVariantMap> reply = m_bluez->peer().connection().call(ask);
        return reply.isValid() ? reply.value() : QVariantMap();
    }

    PrivateBusDaemon m_daemon;
    std::unique_ptr<LeBlueZ> m_bluez;
    QDBusConnection m_bus{QString()};
    std::unique_ptr<NearbyRadio> m_radio;
    std::mutex m_lock;
    std::vector<std::pair<QString, int>> m_seen;
};

TEST_F(NearbyRadioBus, AdvertisesTheServiceAndScansForIt)
{
    startRadio();
    ASSERT_TRUE(until([&] { return !m_bluez->registered.empty() && m_bluez->started == 1; }));
    ASSERT_EQ(m_bluez->registered.size(), 1u);
    EXPECT_EQ(m_bluez->registered[0].owner, m_bus.baseService());
    EXPECT_EQ(m_bluez->registered[0].path, NearbyRadio::advertisementPath);

    const QVariantMap ad = advertisement();
    EXPECT_EQ(ad.value("Type").toString(), "peripheral");
    EXPECT_EQ(ad.value("ServiceUUIDs").toStringList(),
              QStringList{NearbyRadio::serviceUUID.toLower()});
    EXPECT_EQ(ad.value("LocalName").toString(), "OMmineminemi");

    EXPECT_EQ(m_bluez->filter.value("UUIDs").toStringList(),
              QStringList{"8b6c0f2e-6a55-4d1f-9e2c-5a1d3c7b9e41"});
    EXPECT_EQ(m_bluez->filter.value("Transport").toString(), "le");
    EXPECT_EQ(m_bluez->filter.value("DuplicateData"), QVariant(true));
}

TEST_F(NearbyRadioBus, ReportsOnlyReadingsBetweenMinus100AndZero)
{
    const QStringList lines = linesPrinted("[nearby] heard", [&] {
        startRadio();
        ASSERT_TRUE(until([&] { return !m_bluez->registered.empty(); }));
        const QString path = kAdapterPath + QStringLiteral("/dev_11_22_33_44_55_66");
        m_bluez->deviceAdded(path, device(QStringLiteral("OMabcdefghij"), 127));
        for (const int rssi : {0, -100, -120, -99, -1, -1})
            m_bluez->rssi(path, rssi);
        m_bluez->rssi(path, -42);
        ASSERT_TRUE(until([&] { return heard(-42); }));
    });
    const std::vector<std::pair<QString, int>> expected{
        {"abcdefghij", -99}, {"abcdefghij", -1}, {"abcdefghij", -1}, {"abcdefghij", -42}};
    EXPECT_EQ(seen(), expected);
    EXPECT_EQ(lines, (QStringList{
                         "[nearby] heard abcdefghij -99 dBm", "[nearby] heard abcdefghij -1 dBm",
                         "[nearby] heard abcdefghij -1 dBm", "[nearby] heard abcdefghij -42 dBm"}));
}

TEST_F(NearbyRadioBus, OtherNamesAndOtherSendersAreNotHeard)
{
    startRadio();
    ASSERT_TRUE(until([&] { return !m_bluez->registered.empty(); }));
    const QString keyboard = kAdapterPath + QStringLiteral("/dev_AA");
    const QString mac = kAdapterPath + QStringLiteral("/dev_BB");
    m_bluez->deviceAdded(keyboard, device(QStringLiteral("Keyboard"), -40));
    m_bluez->rssi(keyboard, -41);
    m_bluez->deviceAdded(mac, device(QStringLiteral("OMabcdefghij"), -50));
    ASSERT_TRUE(until([&] { return heard(-50); }));

    // the same device and a powered adapter, from a connection that is not BlueZ
    Peer impostor(m_daemon.address(), QStringLiteral("impostor"));
    impostor.signal(mac, kProperties, QStringLiteral("PropertiesChanged"),
                    LeBlueZ::change(kDevice1, {{"RSSI", QVariant::fromValue(qint16(-30))}}));
    impostor.signal(QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                    QStringLiteral("InterfacesAdded"),
                    {QVariant::fromValue(QDBusObjectPath(kAdapterPath + "/dev_CC")),
                     QVariant::fromValue(Interfaces{{kDevice1, device("OMzzzzzzzzzz", -30)}})});
    impostor.signal(kAdapterPath, kProperties, QStringLiteral("PropertiesChanged"),
                    LeBlueZ::change("org.bluez.Adapter1", {{"Powered", true}}));
    impostor.flush();
    m_bluez->rssi(mac, -60);
    ASSERT_TRUE(until([&] { return heard(-60); }));
    const std::vector<std::pair<QString, int>> expected{{"abcdefghij", -50}, {"abcdefghij", -60}};
    EXPECT_EQ(seen(), expected);
    EXPECT_EQ(m_bluez->registered.size(), 1u);
}

TEST_F(NearbyRadioBus, PowerOnStartsAdvertisingAndScanningEachTime)
{
    m_bluez->powered = false;
    startRadio();
    ASSERT_TRUE(until([&] { return m_bluez->asked == 1; }));
    advertisement();
    EXPECT_TRUE(m_bluez->registered.empty());
    EXPECT_EQ(m_bluez->started, 0);

    m_bluez->power(true);
    ASSERT_TRUE(until([&] { return m_bluez->registered.size() == 1 && m_bluez->started == 1; }));
    m_bluez->power(false);
    m_bluez->power(true);
    ASSERT_TRUE(until([&] { return m_bluez->registered.size() == 2 && m_bluez->started == 2; }));
    // the earlier registration goes first, so the new one is not refused
    EXPECT_EQ(m_bluez->unregistered, 1);

    // BlueZ dropped it by itself: nothing is left to withdraw
    const QDBusMessage release = QDBusMessage::createMethodCall(
        m_bus.baseService(), NearbyRadio::advertisementPath,
        QStringLiteral("org.bluez.LEAdvertisement1"), QStringLiteral("Release"));
    EXPECT_EQ(m_bluez->peer().connection().call(release).type(), QDBusMessage::ReplyMessage);
    m_bluez->power(true);
    ASSERT_TRUE(until([&] { return m_bluez->registered.size() == 3; }));
    EXPECT_EQ(m_bluez->unregistered, 1);

    m_radio->stop();
    EXPECT_TRUE(until([&] { return m_bluez->unregistered == 2; }));
}

TEST_F(NearbyRadioBus, WithoutAnAdapterNothingIsAdvertisedOrHeard)
{
    m_bluez->adapter = false;
    startRadio();
    ASSERT_TRUE(until([&] { return m_bluez->asked == 1; }));
    m_bluez->deviceAdded(kAdapterPath + QStringLiteral("/dev_BB"),
                         device(QStringLiteral("OMabcdefghij"), -50));
    m_bluez->rssi(kAdapterPath + QStringLiteral("/dev_BB"), -51);
    m_bluez->peer().flush();
    EXPECT_FALSE(advertisement().isEmpty());
    EXPECT_TRUE(m_bluez->registered.empty());
    EXPECT_EQ(m_bluez->started, 0);
    EXPECT_TRUE(seen().empty());
}

TEST_F(NearbyRadioBus, WithoutBluezTheAdvertisementIsExportedUntilStop)
{
    m_bluez.reset();
    Peer asker(m_daemon.address(), QStringLiteral("asker"));
    const auto exported = [&] {
        QDBusMessage ask =
            QDBusMessage::createMethodCall(m_bus.baseService(), NearbyRadio::advertisementPath,
                                           kProperties, QStringLiteral("GetAll"));
        ask << QStringLiteral("org.bluez.LEAdvertisement1");
        return asker.connection().call(ask).type() == QDBusMessage::ReplyMessage;
    };
    startRadio();
    ASSERT_TRUE(until(exported));
    m_radio->stop();
    EXPECT_FALSE(exported());
    m_radio->start(); // again after a stop
    EXPECT_TRUE(until(exported));
    m_radio->stop();
    EXPECT_TRUE(seen().empty());
}

TEST_F(NearbyRadioBus, TheModelKeepsWhatItsRadioHears)
{
    QTemporaryDir dir;
    const std::unique_ptr<Defaults> prefs = Defaults::inMemory(
        {{"nearby.on", true},
         {"nearby.id", "mineminemi"},
         {"nearby.paired", NearbyRules::stored({{"abcdefghij", {"Studio", "t"}}})}});
    bool allowed = true;
    Nearby model({
        .settings = [&]() -> Defaults& { return *prefs; },
        .folders = {.inbox = dir.path() + "/in", .clips = dir.path() + "/clips"},
        .listenAddress = QHostAddress::LocalHost,
        .bluetoothAllowed = [&] { return allowed; },
        .radio = [this](const QString& id) { return std::make_unique<NearbyRadio>(m_bus, id); },
    });
    model.start(); // close-only is on by default
    ASSERT_TRUE(until([&] { return !m_bluez->registered.empty(); }));
    EXPECT_EQ(advertisement().value("LocalName").toString(), "OMmineminemi");
    const QString path = kAdapterPath + QStringLiteral("/dev_BB");
    m_bluez->deviceAdded(path, device(QStringLiteral("OMabcdefghij"), -50));
    m_bluez->rssi(path, -55);
    ASSERT_TRUE(until([&] { return model.rssi().value("abcdefghij").size() == 2; }));
    EXPECT_EQ(model.rssi().value("abcdefghij"), (QList<int>{-50, -55}));
    EXPECT_TRUE(model.isClose("abcdefghij"));
    model.startRadio(); // one radio at most
    model.stopRadio();
    EXPECT_TRUE(model.rssi().isEmpty());
    EXPECT_TRUE(until([&] { return m_bluez->unregistered == 1; }));
    EXPECT_EQ(m_bluez->registered.size(), 1u);

    // without Bluetooth allowed the start leaves the radio off
    allowed = false;
    model.start();
    EXPECT_FALSE(model.radioRunning());
    model.startRadio();
    EXPECT_TRUE(model.radioRunning());
    model.stop();
    EXPECT_FALSE(model.radioRunning());
}

// Counts the calls posted to an object as they are delivered.
class PostedCalls final : public QObject
{
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::MetaCall;
        return false;
    }
};

// 30 s of 1,000 new names a second, heard faster than the GUI thread takes
// them: it gets one call, and keeps only the paired computer's readings.
TEST_F(NearbyRadioBus, AFloodOfNewNamesReachesTheModelAsOneCall)
{
    QTemporaryDir dir;
    const std::unique_ptr<Defaults> prefs = Defaults::inMemory(
        {{"nearby.on", true},
         {"nearby.id", "mineminemi"},
         {"nearby.paired", NearbyRules::stored({{"studiostud", {"Studio", "t"}}})}});
    NearbyRadio* radio = nullptr;
    Nearby model({
        .settings = [&]() -> Defaults& { return *prefs; },
        .folders = {.inbox = dir.path() + "/in", .clips = dir.path() + "/clips"},
        .listenAddress = QHostAddress::LocalHost,
        .bluetoothAllowed = [] { return true; },
        .radio =
            [&](const QString& id) {
                auto made = std::make_unique<NearbyRadio>(m_bus, id);
                radio = made.get();
                return made;
            },
    });
    model.start();
    ASSERT_NE(radio, nullptr);
    PostedCalls posted;
    model.installEventFilter(&posted);

    // the radio's side entry, as its thread calls it; the GUI thread waits meanwhile
    const auto hear = [&](const std::function<void()>& readings) { std::thread(readings).join(); };
    hear([&] {
        for (int i = 0; i < 30'000; ++i) {
            radio->onSeen(QStringLiteral("new%1").arg(i, 6, 10, QLatin1Char('0')), -45);
            if (i % 100 == 0)
                radio->onSeen(QStringLiteral("studiostud"), -40 - i / 100 % 20);
        }
    });
    ASSERT_TRUE(until([&] { return !model.rssi().isEmpty(); }));
    QCoreApplication::sendPostedEvents(&model);
    EXPECT_EQ(posted.count, 1);
    EXPECT_EQ(model.rssi().keys(), QStringList{"studiostud"});
    // 292 ... 299 of the readings fed
    EXPECT_EQ(model.rssi().value("studiostud"),
              (QList<int>{-52, -53, -54, -55, -56, -57, -58, -59}));

    hear([&] { radio->onSeen(QStringLiteral("studiostud"), -41); });
    ASSERT_TRUE(until([&] { return model.rssi().value("studiostud").last() == -41; }));
    EXPECT_EQ(posted.count, 2);
    EXPECT_TRUE(model.isClose("studiostud"));
}

} // namespace
