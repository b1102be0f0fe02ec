#pragma once

#include "fakes/PrivateBus.h"

#include <QDBusVirtualObject>
#include <QStringList>

// The desktop's file previewer on a private bus: it keeps the URI of every
// ShowFile call and answers it, or refuses it with an error.
class FakeFilePreviewer final : public QDBusVirtualObject
{
public:
    static inline const QString kName = QStringLiteral("org.gnome.NautilusPreviewer");
    static inline const QString kPath = QStringLiteral("/org/gnome/NautilusPreviewer");

    FakeFilePreviewer(const QString& address, bool refuses)
        : m_peer(address, QStringLiteral("fake-file-previewer"))
        , m_refuses(refuses)
    {
        QDBusConnection c = m_peer.connection();
        m_ok = c.registerVirtualObject(kPath, this) && m_peer.claim(kName);
    }
    ~FakeFilePreviewer() override
    {
        QDBusConnection c = m_peer.connection();
        c.unregisterObject(kPath);
    }

    bool ok() const { return m_ok; }
    QStringList shown; // the URI of each ShowFile, in call order

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& m, const QDBusConnection& c) override
    {
        if (m.interface() != kName || m.member() != QStringLiteral("ShowFile"))
            return false;
        shown << m.arguments().value(0).toString();
        return c.send(m_refuses ? m.createErrorReply(QStringLiteral("org.gnome.Sushi.Failed"),
                                                     QStringLiteral("cannot show it"))
                                : m.createReply());
    }

private:
    Peer m_peer;
    bool m_refuses = false;
    bool m_ok = false;
};
