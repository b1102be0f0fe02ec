#pragma once

#include "fakes/PrivateBus.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QVariantMap>

#include <deque>
#include <set>

// GNOME's idle monitor on a private bus: its count and watches, answered by hand.
class FakeMutterIdle final : public QDBusVirtualObject
{
public:
    static inline const QString kName = QStringLiteral("org.gnome.Mutter.IdleMonitor");
    static inline const QString kPath = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");

    explicit FakeMutterIdle(const QString& address)
        : m_peer(address, QStringLiteral("fake-mutter"))
    {
        QDBusConnection c = m_peer.connection();
        m_ok = c.registerVirtualObject(kPath, this) && m_peer.claim(kName);
    }
    ~FakeMutterIdle() override
    {
        QDBusConnection c = m_peer.connection();
        c.unregisterObject(kPath);
    }

    bool ok() const { return m_ok; }
    Peer& peer() { return m_peer; }

    std::deque<quint64> idleMs{0}; // what GetIdletime answers in turn; the last one stays
    bool refuseActive = false;     // AddUserActiveWatch answers an error
    quint64 interval = 0;          // the interval of the last idle watch asked for
    uint idleWatch = 0;            // its id; 0 while none was asked for
    std::set<uint> activeWatches;  // user-active watches armed and not fired
    int counts = 0;                // GetIdletime calls answered

    // Mutter's WatchFired for `id`; a user-active watch is gone once fired.
    void fire(uint id)
    {
        activeWatches.erase(id);
        m_peer.signal(kPath, kName, QStringLiteral("WatchFired"), {id});
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& m, const QDBusConnection& c) override
    {
        if (m.member() == QStringLiteral("Ping"))
            return c.send(m.createReply());
        if (m.member() == QStringLiteral("GetIdletime")) {
            ++counts;
            const quint64 ms = idleMs.front();
            if (idleMs.size() > 1)
                idleMs.pop_front();
            return c.send(m.createReply(QVariant::fromValue(qulonglong(ms))));
        }
        if (m.member() == QStringLiteral("AddIdleWatch")) {
            interval = m.arguments().value(0).toULongLong();
            idleWatch = ++m_next;
            return c.send(m.createReply(QVariant::fromValue(idleWatch)));
        }
        if (m.member() == QStringLiteral("AddUserActiveWatch")) {
            if (refuseActive)
                return c.send(m.createErrorReply(QDBusError::Failed, QStringLiteral("refused")));
            activeWatches.insert(++m_next);
            return c.send(m.createReply(QVariant::fromValue(m_next)));
        }
        return false;
    }

private:
    Peer m_peer;
    bool m_ok = false;
    uint m_next = 0;
};

// logind on a private bus: the manager's session look-up and one session's properties.
class FakeLogind final : public QDBusVirtualObject
{
public:
    static inline const QString kName = QStringLiteral("org.freedesktop.login1");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/login1");
    static inline const QString kSession = QStringLiteral("/org/freedesktop/login1/session/_32");
    static inline const QString kSessionIface = QStringLiteral("org.freedesktop.login1.Session");

    explicit FakeLogind(const QString& address, QVariantMap session)
        : session(std::move(session))
        , m_peer(address, QStringLiteral("fake-logind"))
    {
        QDBusConnection c = m_peer.connection();
        m_ok =
            c.registerVirtualObject(kPath, this, QDBusConnection::SubPath) && m_peer.claim(kName);
    }
    ~FakeLogind() override
    {
        QDBusConnection c = m_peer.connection();
        c.unregisterObject(kPath);
    }

    bool ok() const { return m_ok; }
    Peer& peer() { return m_peer; }

    QVariantMap session; // the session's properties, as GetAll answers them
    int reads = 0;       // GetAll calls answered

    // The session's PropertiesChanged, sent by `from` (the fake itself or an impostor).
    static void changed(Peer& from, const QVariantMap& props)
    {
        from.signal(kSession, QStringLiteral("org.freedesktop.DBus.Properties"),
                    QStringLiteral("PropertiesChanged"),
                    {kSessionIface, QVariant::fromValue(props), QStringList()});
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& m, const QDBusConnection& c) override
    {
        if (m.member() == QStringLiteral("Ping"))
            return c.send(m.createReply());
        if (m.path() == kPath && (m.member() == QStringLiteral("GetSession") ||
                                  m.member() == QStringLiteral("GetSessionByPID")))
            return c.send(m.createReply(QVariant::fromValue(QDBusObjectPath(kSession))));
        if (m.path() == kSession && m.member() == QStringLiteral("GetAll")) {
            ++reads;
            return c.send(m.createReply(QVariant::fromValue(session)));
        }
        return false;
    }

private:
    Peer m_peer;
    bool m_ok = false;
};
