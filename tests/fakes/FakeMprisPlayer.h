#pragma once

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QStringList>

#include <functional>
#include <mutex>

namespace FakeMpris {
inline const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
inline const QString kPlayerIface = QStringLiteral("org.mpris.MediaPlayer2.Player");
inline const QString kProps = QStringLiteral("org.freedesktop.DBus.Properties");
} // namespace FakeMpris

// One MPRIS player on its own bus connection. The bus calls it on its own
// thread, so its state sits behind a lock.
class FakeMprisPlayer final : public QDBusVirtualObject
{
public:
    struct Track
    {
        QString title;
        QString artist;
        qlonglong lengthUs = 0;
        qlonglong positionUs = 0;
        bool playing = true;
        QString trackId = QStringLiteral("/org/ombry/track/1");
        QString artUrl;
        QString url; // xesam:url
        bool wrongTypes = false;
    };

    FakeMprisPlayer(const QString& address, const QString& name, const Track& track)
        : m_connectionName(QStringLiteral("player-") + name)
        , m_bus(QDBusConnection::connectToBus(address, m_connectionName))
        , m_service(QStringLiteral("org.mpris.MediaPlayer2.") + name)
        , m_track(track)
    {
        m_registered =
            m_bus.registerVirtualObject(FakeMpris::kPath, this) && m_bus.registerService(m_service);
    }
    ~FakeMprisPlayer() override
    {
        m_bus.unregisterObject(FakeMpris::kPath);
        QDBusConnection::disconnectFromBus(m_connectionName);
    }

    bool registered() const { return m_bus.isConnected() && m_registered; }
    void leave() { m_bus.unregisterService(m_service); }
    // A second name of the same connection, as players take for an instance.
    bool alsoAs(const QString& name)
    {
        return m_bus.registerService(QStringLiteral("org.mpris.MediaPlayer2.") + name);
    }
    void leaveName(const QString& name)
    {
        m_bus.unregisterService(QStringLiteral("org.mpris.MediaPlayer2.") + name);
    }
    void change(const std::function<void(Track&)>& edit)
    {
        {
            const std::lock_guard lock(m_mutex);
            edit(m_track);
        }
        QDBusMessage m = QDBusMessage::createSignal(FakeMpris::kPath, FakeMpris::kProps,
                                                    QStringLiteral("PropertiesChanged"));
        m.setArguments({FakeMpris::kPlayerIface, QVariantMap(), QStringList()});
        m_bus.send(m);
    }
    QStringList calls() const
    {
        const std::lock_guard lock(m_mutex);
        return m_calls;
    }
    // How often the player's track was asked for.
    int reads() const
    {
        const std::lock_guard lock(m_mutex);
        return m_reads;
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override
    {
        const std::lock_guard lock(m_mutex);
        const QString member = m.member();
        if (m.interface() == FakeMpris::kProps && member == QLatin1String("GetAll")) {
            const bool player = m.arguments().value(0).toString() == FakeMpris::kPlayerIface;
            m_reads += player ? 1 : 0;
            bus.send(m.createReply(QVariant(player ? playerProps() : rootProps())));
            return true;
        }
        if (m.interface() == FakeMpris::kProps && member == QLatin1String("Get")) {
            const QVariant pos = m_track.wrongTypes ? QVariant(QStringLiteral("soon"))
                                                    : QVariant(m_track.positionUs);
            bus.send(m.createReply(QVariant::fromValue(QDBusVariant(pos))));
            return true;
        }
        if (m.interface() == FakeMpris::kPlayerIface) {
            QString call = member;
            for (const QVariant& a : m.arguments())
                call += QLatin1Char(' ') + (a.canConvert<QDBusObjectPath>()
                                                ? a.value<QDBusObjectPath>().path()
                                                : a.toString());
            m_calls << call;
            bus.send(m.createReply());
            return true;
        }
        bus.send(m.createErrorReply(QDBusError::UnknownMethod, member));
        return true;
    }

private:
    QVariantMap playerProps() const
    {
        if (m_track.wrongTypes)
            return {{QStringLiteral("PlaybackStatus"), 1},
                    {QStringLiteral("Metadata"), QStringLiteral("x")}};
        QVariantMap meta{
            {QStringLiteral("xesam:title"), m_track.title},
            {QStringLiteral("xesam:artist"), QStringList{m_track.artist, QStringLiteral("Guest")}},
            {QStringLiteral("mpris:length"), m_track.lengthUs},
            {QStringLiteral("mpris:trackid"),
             QVariant::fromValue(QDBusObjectPath(m_track.trackId))}};
        if (!m_track.artUrl.isEmpty())
            meta.insert(QStringLiteral("mpris:artUrl"), m_track.artUrl);
        if (!m_track.url.isEmpty())
            meta.insert(QStringLiteral("xesam:url"), m_track.url);
        return {{QStringLiteral("PlaybackStatus"),
                 m_track.playing ? QStringLiteral("Playing") : QStringLiteral("Paused")},
                {QStringLiteral("Metadata"), meta}};
    }
    static QVariantMap rootProps()
    {
        return {{QStringLiteral("CanRaise"), false},
                {QStringLiteral("DesktopEntry"), QStringLiteral("ombry-test-player")}};
    }

    QString m_connectionName;
    QDBusConnection m_bus;
    QString m_service;
    mutable std::mutex m_mutex;
    Track m_track;
    QStringList m_calls;
    int m_reads = 0;
    bool m_registered = false;
};
