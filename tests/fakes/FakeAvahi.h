#pragma once

#include "fakes/PrivateBus.h"

#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>

#include <map>
#include <optional>

// Avahi's D-Bus face on a private bus: an entry group that records the
// service added to it, a prepared service browser whose items the test sends,
// and resolutions from a table of names.
class FakeAvahi final : public QDBusVirtualObject
{
public:
    static inline const QString kName = QStringLiteral("org.freedesktop.Avahi");
    static inline const QString kGroupPath = QStringLiteral("/Client1/EntryGroup1");
    static inline const QString kBrowserPath = QStringLiteral("/Client1/ServiceBrowser1");
    static inline const QString kBrowser = QStringLiteral("org.freedesktop.Avahi.ServiceBrowser");

    struct Resolved
    {
        QString address;
        quint16 port = 0;
    };

    explicit FakeAvahi(const QString& address)
        : m_peer(address, QStringLiteral("fake-avahi"))
    {
        qDBusRegisterMetaType<QList<QByteArray>>();
        QDBusConnection c = m_peer.connection();
        m_ok = c.registerVirtualObject(QStringLiteral("/"), this, QDBusConnection::SubPath) &&
               m_peer.claim(kName);
    }
    ~FakeAvahi() override
    {
        QDBusConnection c = m_peer.connection();
        c.unregisterObject(QStringLiteral("/"));
    }

    bool ok() const { return m_ok; }
    Peer& peer() { return m_peer; }

    QVariantList added; // AddService's arguments
    bool committed = false;
    QVariantList prepared; // ServiceBrowserPrepare's arguments
    bool started = false;
    std::map<QString, Resolved> resolutions; // by instance name

    // A browser item from this connection: (interface, protocol, name, type, domain, flags).
    static QVariantList item(const QString& name, int protocol = 0)
    {
        return {2, protocol, name, QStringLiteral("_ombry._tcp"), QStringLiteral("local"), 0u};
    }
    void itemNew(const QString& name, int protocol = 0)
    {
        m_peer.signal(kBrowserPath, kBrowser, QStringLiteral("ItemNew"), item(name, protocol));
    }
    void groupState(int state)
    {
        m_peer.signal(kGroupPath, QStringLiteral("org.freedesktop.Avahi.EntryGroup"),
                      QStringLiteral("StateChanged"), {state, QString()});
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& m, const QDBusConnection& c) override
    {
        const QString member = m.member();
        if (member == QLatin1String("EntryGroupNew"))
            return reply(c, m, {QVariant::fromValue(QDBusObjectPath(kGroupPath))});
        if (member == QLatin1String("AddService")) {
            added = m.arguments();
            return reply(c, m, {});
        }
        if (member == QLatin1String("Commit")) {
            committed = true;
            return reply(c, m, {});
        }
        if (member == QLatin1String("ServiceBrowserPrepare")) {
            prepared = m.arguments();
            return reply(c, m, {QVariant::fromValue(QDBusObjectPath(kBrowserPath))});
        }
        if (member == QLatin1String("Start")) {
            started = true;
            return reply(c, m, {});
        }
        if (member == QLatin1String("Free"))
            return reply(c, m, {});
        if (member == QLatin1String("ResolveService"))
            return resolve(c, m);
        return false;
    }

private:
    static bool reply(const QDBusConnection& c, const QDBusMessage& m, const QVariantList& args)
    {
        QDBusMessage r = m.createReply(args);
        return c.send(r);
    }

    bool resolve(const QDBusConnection& c, const QDBusMessage& m)
    {
        const QVariantList a = m.arguments();
        const auto found = resolutions.find(a.value(2).toString());
        if (found == resolutions.end())
            return c.send(m.createErrorReply(QStringLiteral("org.freedesktop.Avahi.TimeoutError"),
                                             QStringLiteral("Timeout reached")));
        return reply(c, m,
                     {a.value(0), a.value(1), a.value(2), a.value(3), a.value(4),
                      QStringLiteral("host.local"), a.value(5), found->second.address,
                      QVariant::fromValue(found->second.port),
                      QVariant::fromValue(QList<QByteArray>()), 0u});
    }

    Peer m_peer;
    bool m_ok = false;
};
