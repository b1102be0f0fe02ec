#pragma once

#include "fakes/PrivateBus.h"

#include <QDBusVirtualObject>
#include <QStringList>

#include <vector>

// The desktop's file manager on a private bus: it keeps the URIs of every
// ShowItems call and answers it.
class FakeFileManager final : public QDBusVirtualObject
{
public:
    static inline const QString kName = QStringLiteral("org.freedesktop.FileManager1");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/FileManager1");

    explicit FakeFileManager(const QString& address)
        : m_peer(address, QStringLiteral("fake-file-manager"))
    {
        QDBusConnection c = m_peer.connection();
        m_ok = c.registerVirtualObject(kPath, this) && m_peer.claim(kName);
    }
    ~FakeFileManager() override
    {
        QDBusConnection c = m_peer.connection();
        c.unregisterObject(kPath);
    }

    bool ok() const { return m_ok; }
    std::vector<QStringList> shown; // the URIs of each ShowItems, in call order

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& m, const QDBusConnection& c) override
    {
        if (m.interface() != kName || m.member() != QStringLiteral("ShowItems"))
            return false;
        shown.push_back(m.arguments().value(0).toStringList());
        return c.send(m.createReply());
    }

private:
    Peer m_peer;
    bool m_ok = false;
};
