#include "platform/dbus/WifiNetwork.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QVariantMap>

namespace {

using Settings = QMap<QString, QVariantMap>; // a{sa{sv}}

const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kRoot = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kDevice = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString kWireless = QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless");
const QString kAccessPoint = QStringLiteral("org.freedesktop.NetworkManager.AccessPoint");
const QString kActive = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
const QString kConnection = QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection");
const QString kSecurity = QStringLiteral("802-11-wireless-security");

constexpr int kReadMs = 2000;
// the desktop's administrator prompt waits on a person
constexpr int kSecretsMs = 5 * 60 * 1000;

constexpr quint32 kDeviceWifi = 2;
constexpr quint32 kActivated = 100;
constexpr quint32 kPrivacy = 0x1;
constexpr quint32 kKeyPsk = 0x100;
constexpr quint32 kKeySae = 0x400;

QString path(const QVariant& v)
{
    return qvariant_cast<QDBusObjectPath>(v).path();
}

quint32 number(const QVariantMap& map, const char* key)
{
    return map.value(QLatin1String(key)).toUInt();
}

class NetworkManagerWifi final : public WifiNetwork
{
public:
    explicit NetworkManagerWifi(const QDBusConnection& bus)
        : m_bus(bus)
    {
        qDBusRegisterMetaType<Settings>();
    }

    std::optional<Network> current() override
    {
        for (const QString& device : devices()) {
            const QVariantMap facts = all(device, kDevice);
            if (number(facts, "DeviceType") != kDeviceWifi || number(facts, "State") != kActivated)
                continue;
            const QString ap =
                path(all(device, kWireless).value(QStringLiteral("ActiveAccessPoint")));
            if (ap.isEmpty() || ap == QLatin1String("/"))
                continue;
            const QVariantMap point = all(ap, kAccessPoint);
            const QString ssid =
                QString::fromUtf8(point.value(QStringLiteral("Ssid")).toByteArray());
            if (ssid.isEmpty())
                continue;
            const QString active = path(facts.value(QStringLiteral("ActiveConnection")));
            const QString settings =
                active.isEmpty() ? QString()
                                 : path(all(active, kActive).value(QStringLiteral("Connection")));
            const std::optional<QVariantMap> security = securitySetting(settings);
            Facts read{.flags = number(point, "Flags"),
                       .wpaFlags = number(point, "WpaFlags"),
                       .rsnFlags = number(point, "RsnFlags")};
            if (security)
                read.keyMgmt = security->value(QStringLiteral("key-mgmt")).toString();
            return Network{.ssid = ssid,
                           .security = securityOf(read),
                           .settings = settings,
                           .keyMgmt = read.keyMgmt.value_or(QString()),
                           .wepIndex = security ? number(*security, "wep-tx-keyidx") : 0};
        }
        return std::nullopt;
    }

    void password(const Network& network, QObject* context,
                  std::function<void(std::optional<QString>)> done) override
    {
        if (network.settings.isEmpty()) {
            done(std::nullopt);
            return;
        }
        QDBusMessage m = QDBusMessage::createMethodCall(kService, network.settings, kConnection,
                                                        QStringLiteral("GetSecrets"));
        m << kSecurity;
        // without it polkit refuses at once instead of asking for an administrator
        m.setInteractiveAuthorizationAllowed(true);
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(m, kSecretsMs), context);
        const QString key = network.keyMgmt == QLatin1String("none")
                                ? QStringLiteral("wep-key%1").arg(network.wepIndex)
                                : QStringLiteral("psk");
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                         [watcher, key, done = std::move(done)] {
                             watcher->deleteLater();
                             const QDBusPendingReply<Settings> reply = *watcher;
                             if (reply.isError()) {
                                 done(std::nullopt);
                                 return;
                             }
                             const QString secret =
                                 reply.value().value(kSecurity).value(key).toString();
                             done(secret.isEmpty() ? std::nullopt : std::optional(secret));
                         });
    }

private:
    QStringList devices() const
    {
        const QDBusMessage m =
            QDBusMessage::createMethodCall(kService, kRoot, kService, QStringLiteral("GetDevices"));
        const QDBusMessage reply = m_bus.call(m, QDBus::Block, kReadMs);
        QStringList out;
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return out;
        for (const QDBusObjectPath& p :
             qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().first()))
            out << p.path();
        return out;
    }

    QVariantMap all(const QString& object, const QString& iface) const
    {
        QDBusMessage m = QDBusMessage::createMethodCall(
            kService, object, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("GetAll"));
        m << iface;
        const QDBusMessage reply = m_bus.call(m, QDBus::Block, kReadMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return qdbus_cast<QVariantMap>(reply.arguments().first());
    }

    // The connection's "802-11-wireless-security" setting; none when it has none.
    std::optional<QVariantMap> securitySetting(const QString& settings) const
    {
        if (settings.isEmpty())
            return std::nullopt;
        const QDBusMessage m = QDBusMessage::createMethodCall(kService, settings, kConnection,
                                                              QStringLiteral("GetSettings"));
        const QDBusMessage reply = m_bus.call(m, QDBus::Block, kReadMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return std::nullopt;
        const Settings all = qdbus_cast<Settings>(reply.arguments().first());
        const auto it = all.constFind(kSecurity);
        if (it == all.cend())
            return std::nullopt;
        return *it;
    }

    QDBusConnection m_bus;
};

} // namespace

int WifiNetwork::securityOf(const Facts& facts)
{
    if (!facts.keyMgmt) {
        const bool open = !(facts.flags & kPrivacy) && facts.wpaFlags == 0 && facts.rsnFlags == 0;
        return open ? Security::open : unknownSecurity;
    }
    const QString& k = *facts.keyMgmt;
    if (k == QLatin1String("none"))
        return Security::wep;
    if (k == QLatin1String("ieee8021x"))
        return Security::dynamicWEP;
    if (k == QLatin1String("wpa-psk"))
        return facts.wpaFlags != 0 && facts.rsnFlags == 0 ? Security::wpaPersonal
                                                          : Security::wpa2Personal;
    if (k == QLatin1String("sae"))
        return (facts.rsnFlags & kKeyPsk) && (facts.rsnFlags & kKeySae) ? Security::wpa3Transition
                                                                        : Security::wpa3Personal;
    if (k == QLatin1String("owe"))
        return Security::owe;
    if (k == QLatin1String("wpa-eap"))
        return Security::wpa2Enterprise;
    if (k == QLatin1String("wpa-eap-suite-b-192"))
        return Security::wpa3Enterprise;
    return unknownSecurity;
}

std::unique_ptr<WifiNetwork> WifiNetwork::createSystem()
{
    return createNetworkManager(QDBusConnection::systemBus());
}

std::unique_ptr<WifiNetwork> WifiNetwork::createNetworkManager(const QDBusConnection& bus)
{
    return std::make_unique<NetworkManagerWifi>(bus);
}
