#pragma once

#include "fakes/PrivateBus.h"

#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QVariantMap>

#include <map>
#include <optional>
#include <vector>

// BlueZ on a private bus: its object manager lists the devices the test sets.
// While `hold` is on, the answers wait until release().
class FakeBlueZ final : public QDBusVirtualObject
{
public:
    using Interfaces = QMap<QString, QVariantMap>;
    using Managed = QMap<QDBusObjectPath, Interfaces>;

    static inline const QString kName = QStringLiteral("org.bluez");

    struct Device
    {
        QString address;
        QString alias;
        bool connected = true;
        std::optional<int> percentage; // Battery1; none: the device has no battery interface
    };

    explicit FakeBlueZ(const QString& address)
        : m_peer(address, QStringLiteral("fake-bluez"))
    {
        qDBusRegisterMetaType<Interfaces>();
        qDBusRegisterMetaType<Managed>();
        QDBusConnection c = m_peer.connection();
        m_ok = c.registerVirtualObject(QStringLiteral("/"), this) && m_peer.claim(kName);
    }
    ~FakeBlueZ() override
    {
        QDBusConnection c = m_peer.connection();
        c.unregisterObject(QStringLiteral("/"));
    }

    bool ok() const { return m_ok; }
    Peer& peer() { return m_peer; }

    std::map<QString, Device> devices; // by object path
    bool adapter = false;              // whether /org/bluez/hci0 is listed as an adapter
    bool hold = false;
    int asked = 0; // GetManagedObjects calls so far

    // Sends the held answers, from the devices as they are now.
    void release()
    {
        for (const QDBusMessage& m : m_held)
            answer(m);
        m_held.clear();
    }
    std::size_t held() const { return m_held.size(); }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& m, const QDBusConnection&) override
    {
        if (m.member() != QStringLiteral("GetManagedObjects"))
            return false;
        ++asked;
        if (hold)
            m_held.push_back(m);
        else
            answer(m);
        return true;
    }

private:
    void answer(const QDBusMessage& m)
    {
        Managed managed;
        if (adapter)
            managed[QDBusObjectPath(QStringLiteral("/org/bluez/hci0"))] = {
                {QStringLiteral("org.bluez.Adapter1"),
                 {{QStringLiteral("Address"), QStringLiteral("00:11:22:33:44:55")}}}};
        for (const auto& [path, d] : devices) {
            Interfaces i;
            i[QStringLiteral("org.bluez.Device1")] = {{QStringLiteral("Address"), d.address},
                                                      {QStringLiteral("Alias"), d.alias},
                                                      {QStringLiteral("Connected"), d.connected}};
            if (d.percentage)
                i[QStringLiteral("org.bluez.Battery1")] = {
                    {QStringLiteral("Percentage"), QVariant::fromValue(uchar(*d.percentage))}};
            managed[QDBusObjectPath(path)] = i;
        }
        QDBusConnection c = m_peer.connection();
        c.send(m.createReply(QVariant::fromValue(managed)));
    }

    Peer m_peer;
    bool m_ok = false;
    std::vector<QDBusMessage> m_held;
};
