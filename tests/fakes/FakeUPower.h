#pragma once

#include "fakes/PrivateBus.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QVariantMap>

#include <functional>
#include <map>

// UPower on a private bus: the manager and its devices, answered by hand.
class FakeUPower final : public QDBusVirtualObject
{
public:
    static inline const QString kName = QStringLiteral("org.freedesktop.UPower");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/UPower");
    static inline const QString kDevice = QStringLiteral("org.freedesktop.UPower.Device");

    explicit FakeUPower(const QString& address)
        : m_peer(address, QStringLiteral("fake-upower"))
    {
        QDBusConnection c = m_peer.connection();
        m_ok =
            c.registerVirtualObject(kPath, this, QDBusConnection::SubPath) && m_peer.claim(kName);
    }
    ~FakeUPower() override
    {
        QDBusConnection c = m_peer.connection();
        c.unregisterObject(kPath);
    }

    bool ok() const { return m_ok; }
    Peer& peer() { return m_peer; }
    std::function<void(const QString& path)> onRead; // each device's properties served

    static QString path(const QString& name) { return kPath + QStringLiteral("/devices/") + name; }

    void setOnBattery(bool onBattery)
    {
        m_onBattery = onBattery;
        changed(kPath, kName, {{QStringLiteral("OnBattery"), onBattery}});
    }

    // Adds or updates a device; its properties changed signal follows.
    void setDevice(const QString& name, const QVariantMap& props)
    {
        const bool added = !m_devices.count(path(name));
        QVariantMap& d = m_devices[path(name)];
        for (auto it = props.begin(); it != props.end(); ++it)
            d[it.key()] = it.value();
        if (added)
            m_order.push_back(path(name));
        if (added)
            m_peer.signal(kPath, kName, QStringLiteral("DeviceAdded"),
                          {QVariant::fromValue(QDBusObjectPath(path(name)))});
        else
            changed(path(name), kDevice, props);
    }

    static QVariantMap battery(double percentage, bool charging = false)
    {
        return {{QStringLiteral("Type"), 2u},
                {QStringLiteral("PowerSupply"), true},
                {QStringLiteral("Percentage"), percentage},
                {QStringLiteral("State"), charging ? 1u : 2u}};
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& m, const QDBusConnection& c) override
    {
        if (m.member() == QStringLiteral("EnumerateDevices")) {
            QList<QDBusObjectPath> paths;
            for (const QString& p : m_order)
                paths << QDBusObjectPath(p);
            return c.send(m.createReply(QVariant::fromValue(paths)));
        }
        if (m.member() == QStringLiteral("GetAll")) {
            if (m.path() == kPath)
                return c.send(m.createReply(
                    QVariant::fromValue(QVariantMap{{QStringLiteral("OnBattery"), m_onBattery}})));
            const auto it = m_devices.find(m.path());
            if (it == m_devices.end())
                return c.send(m.createErrorReply(QDBusError::UnknownObject, m.path()));
            const bool sent = c.send(m.createReply(QVariant::fromValue(it->second)));
            if (onRead)
                onRead(m.path());
            return sent;
        }
        return false;
    }

private:
    void changed(const QString& path, const QString& iface, const QVariantMap& props)
    {
        m_peer.signal(path, QStringLiteral("org.freedesktop.DBus.Properties"),
                      QStringLiteral("PropertiesChanged"),
                      {iface, QVariant::fromValue(props), QStringList()});
    }

    Peer m_peer;
    bool m_ok = false;
    bool m_onBattery = false;
    std::map<QString, QVariantMap> m_devices;
    QStringList m_order; // in the order they were added, as UPower lists them
};
