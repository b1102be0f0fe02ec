#pragma once

#include "fakes/PrivateBus.h"

#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QVariantMap>

#include <map>

// NetworkManager on a private bus: its device list and each device's kind and state.
class FakeNetworkManager final : public QDBusVirtualObject
{
public:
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
            const auto it = m_devices.find(m.path());
            if (it == m_devices.end())
                return c.send(m.createErrorReply(QDBusError::UnknownObject, m.path()));
            return c.send(m.createReply(
                QVariant::fromValue(QVariantMap{{QStringLiteral("DeviceType"), it->second.first},
                                                {QStringLiteral("State"), it->second.second}})));
        }
        return false;
    }

private:
    Peer m_peer;
    bool m_ok = false;
    std::map<QString, std::pair<unsigned, unsigned>> m_devices; // path: type, state
};
