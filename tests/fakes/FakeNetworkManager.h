#pragma once

#include "fakes/PrivateBus.h"

#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QVariantMap>

#include <functional>
#include <map>
#include <optional>
#include <vector>

// NetworkManager on a private bus: its device list and each device's kind and
// state; a Wi-Fi device also has its access point, its active connection and
// that connection's settings and secrets, in the shapes NetworkManager uses.
class FakeNetworkManager final : public QDBusVirtualObject
{
public:
    using Settings = QMap<QString, QVariantMap>; // a{sa{sv}}

    // One Wi-Fi network the computer is on.
    struct Wifi
    {
        QByteArray ssid;
        quint32 flags = 0; // the access point's: 1 is privacy
        quint32 wpaFlags = 0;
        quint32 rsnFlags = 0;
        std::optional<QString> keyMgmt; // none: no security setting at all
        QVariantMap secrets;            // what GetSecrets gives; empty: an error
        bool holdSecrets = false;       // GetSecrets waits for answerSecrets()
    };
    // How each GetSecrets arrived.
    struct SecretsCall
    {
        QString path;
        QString setting;
        bool interactive = false;
    };
    std::vector<SecretsCall> secretsCalls;
    // Told after each property read is answered, with the object's path.
    std::function<void(const QString& path)> onGetAll;

    static inline const QString kName = QStringLiteral("org.freedesktop.NetworkManager");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/NetworkManager");
    static inline const QString kDevice = QStringLiteral("org.freedesktop.NetworkManager.Device");
    static constexpr unsigned ethernet = 1;
    static constexpr unsigned wifi = 2;
    static constexpr unsigned activated = 100;
    static constexpr unsigned disconnected = 30;

    explicit FakeNetworkManager(const QString& address)
        : m_peer(address, QStringLiteral("fake-nm"))
    {
        qDBusRegisterMetaType<Settings>();
        QDBusConnection c = m_peer.connection();
        m_ok =
            c.registerVirtualObject(kPath, this, QDBusConnection::SubPath) && m_peer.claim(kName);
    }
    ~FakeNetworkManager() override
    {
        QDBusConnection c = m_peer.connection();
        c.unregisterObject(kPath);
    }

    bool ok() const { return m_ok; }
    static QString path(int n) { return kPath + QStringLiteral("/Devices/") + QString::number(n); }

    // Adds a device (DeviceAdded follows) or changes its state (PropertiesChanged follows).
    void setDevice(int n, unsigned type, unsigned state)
    {
        const QString p = path(n);
        const bool added = !m_devices.count(p);
        m_devices[p] = {type, state};
        if (added)
            m_peer.signal(kPath, kName, QStringLiteral("DeviceAdded"),
                          {QVariant::fromValue(QDBusObjectPath(p))});
        else
            m_peer.signal(p, QStringLiteral("org.freedesktop.DBus.Properties"),
                          QStringLiteral("PropertiesChanged"),
                          {kDevice,
                           QVariant::fromValue(QVariantMap{{QStringLiteral("State"), state}}),
                           QStringList()});
    }
    // A Wi-Fi device activated on that network.
    void setWifi(int n, const Wifi& wifi)
    {
        m_wifi[path(n)] = wifi;
        setDevice(n, FakeNetworkManager::wifi, activated);
    }
    // Answers the held GetSecrets calls.
    void answerSecrets()
    {
        for (auto& [m, c] : m_held) {
            QDBusConnection bus = c;
            bus.send(secretsReply(m));
        }
        m_held.clear();
    }
    static QString apPath(int n)
    {
        return kPath + QStringLiteral("/AccessPoint/") + QString::number(n);
    }
    static QString activePath(int n)
    {
        return kPath + QStringLiteral("/ActiveConnection/") + QString::number(n);
    }
    static QString settingsPath(int n)
    {
        return kPath + QStringLiteral("/Settings/") + QString::number(n);
    }

    void removeDevice(int n)
    {
        m_devices.erase(path(n));
        m_peer.signal(kPath, kName, QStringLiteral("DeviceRemoved"),
                      {QVariant::fromValue(QDBusObjectPath(path(n)))});
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& m, const QDBusConnection& c) override
    {
        if (m.member() == QStringLiteral("GetDevices")) {
            QList<QDBusObjectPath> paths;
            for (const auto& [p, d] : m_devices)
                paths << QDBusObjectPath(p);
            return c.send(m.createReply(QVariant::fromValue(paths)));
        }
        if (m.member() == QStringLiteral("GetAll")) {
            const bool sent = c.send(getAll(m));
            if (onGetAll)
                onGetAll(m.path());
            return sent;
        }
        if (m.member() == QStringLiteral("GetSettings")) {
            const Wifi* w = wifiOf(m.path(), settingsPath);
            if (!w)
                return c.send(m.createErrorReply(QDBusError::UnknownObject, m.path()));
            Settings settings{
                {QStringLiteral("802-11-wireless"), {{QStringLiteral("ssid"), w->ssid}}}};
            if (w->keyMgmt)
                settings.insert(QStringLiteral("802-11-wireless-security"),
                                {{QStringLiteral("key-mgmt"), *w->keyMgmt}});
            return c.send(m.createReply(QVariant::fromValue(settings)));
        }
        if (m.member() == QStringLiteral("GetSecrets")) {
            const QString setting = m.arguments().value(0).toString();
            secretsCalls.push_back({m.path(), setting, m.isInteractiveAuthorizationAllowed()});
            const Wifi* w = wifiOf(m.path(), settingsPath);
            if (w && w->holdSecrets) {
                m_held.emplace_back(m, c);
                return true;
            }
            return c.send(secretsReply(m));
        }
        return false;
    }

private:
    // The Wi-Fi network behind an object path of one of its kinds.
    const Wifi* wifiOf(const QString& object, QString (*kind)(int)) const
    {
        for (const auto& [device, w] : m_wifi) {
            const int n = device.mid(device.lastIndexOf(u'/') + 1).toInt();
            if (kind(n) == object)
                return &w;
        }
        return nullptr;
    }

    QDBusMessage getAll(const QDBusMessage& m) const
    {
        const QString iface = m.arguments().value(0).toString();
        const QString p = m.path();
        const auto device = m_devices.find(p);
        if (device != m_devices.end()) {
            const auto w = m_wifi.find(p);
            const int n = p.mid(p.lastIndexOf(u'/') + 1).toInt();
            if (iface == kDevice + QStringLiteral(".Wireless"))
                return m.createReply(QVariant::fromValue(
                    QVariantMap{{QStringLiteral("ActiveAccessPoint"),
                                 QVariant::fromValue(QDBusObjectPath(
                                     w != m_wifi.end() ? apPath(n) : QStringLiteral("/")))}}));
            QVariantMap facts{{QStringLiteral("DeviceType"), device->second.first},
                              {QStringLiteral("State"), device->second.second}};
            if (w != m_wifi.end())
                facts.insert(QStringLiteral("ActiveConnection"),
                             QVariant::fromValue(QDBusObjectPath(activePath(n))));
            return m.createReply(QVariant::fromValue(facts));
        }
        if (const Wifi* w = wifiOf(p, apPath))
            return m.createReply(
                QVariant::fromValue(QVariantMap{{QStringLiteral("Ssid"), w->ssid},
                                                {QStringLiteral("Flags"), w->flags},
                                                {QStringLiteral("WpaFlags"), w->wpaFlags},
                                                {QStringLiteral("RsnFlags"), w->rsnFlags}}));
        if (wifiOf(p, activePath)) {
            const int n = p.mid(p.lastIndexOf(u'/') + 1).toInt();
            return m.createReply(QVariant::fromValue(
                QVariantMap{{QStringLiteral("Connection"),
                             QVariant::fromValue(QDBusObjectPath(settingsPath(n)))}}));
        }
        return m.createErrorReply(QDBusError::UnknownObject, p);
    }

    QDBusMessage secretsReply(const QDBusMessage& m) const
    {
        const Wifi* w = wifiOf(m.path(), settingsPath);
        if (!w || w->secrets.isEmpty())
            return m.createErrorReply(
                QStringLiteral("org.freedesktop.NetworkManager.AgentManager.NoSecrets"),
                QStringLiteral("No agent could provide the secrets"));
        return m.createReply(QVariant::fromValue(
            Settings{{QStringLiteral("802-11-wireless-security"), w->secrets}}));
    }

    Peer m_peer;
    bool m_ok = false;
    std::map<QString, std::pair<unsigned, unsigned>> m_devices; // path: type, state
    std::map<QString, Wifi> m_wifi;                             // device path: its network
    std::vector<std::pair<QDBusMessage, QDBusConnection>> m_held;
};
