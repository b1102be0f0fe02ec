#include "platform/dbus/MediaPlayers.h"

#include "base/Clock.h"
#include "base/Graphemes.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const QString kPrefix = QStringLiteral("org.mpris.MediaPlayer2.");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProps = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kBus = QStringLiteral("org.freedesktop.DBus");
constexpr int kTimeout = 2000; // ms: a player that takes longer counts as gone

// A map (a{sv}) however the bus handed it over; empty for anything else.
QVariantMap mapOf(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<QVariantMap>())
        return v.toMap();
    if (v.metaType() == QMetaType::fromType<QDBusArgument>()) {
        const QDBusArgument arg = v.value<QDBusArgument>();
        if (arg.currentType() == QDBusArgument::MapType)
            return qdbus_cast<QVariantMap>(arg);
    }
    return {};
}

QVariant plain(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<QDBusVariant>() ? v.value<QDBusVariant>().variant()
                                                               : v;
}

QString textOf(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<QString>() ? v.toString() : QString();
}

// A line the player wants shown, cut before anything else copies it.
QString shownText(const QString& text)
{
    return Graphemes::first(text, MprisRead::textGraphemes, MprisRead::textUnits);
}

std::optional<double> microsecondsOf(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Double:
        return v.toDouble();
    default:
        return std::nullopt;
    }
}

// Microseconds as seconds; none for a value that is not a number or negative.
std::optional<double> secondsOf(const QVariant& v)
{
    const std::optional<double> us = microsecondsOf(v);
    if (!us || !std::isfinite(*us) || *us < 0)
        return std::nullopt;
    return *us / 1e6;
}

std::optional<double> positionOf(const QVariant& v)
{
    const std::optional<double> us = microsecondsOf(v);
    return us ? MprisRead::position(*us) : std::nullopt;
}

QString firstArtist(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<QStringList>())
        return shownText(v.toStringList().value(0));
    if (v.metaType() == QMetaType::fromType<QString>())
        return shownText(v.toString());
    if (v.metaType() == QMetaType::fromType<QDBusArgument>()) {
        const QDBusArgument arg = v.value<QDBusArgument>();
        if (arg.currentSignature() == QLatin1String("as"))
            return shownText(qdbus_cast<QStringList>(arg).value(0));
    }
    return {};
}

QString trackIdOf(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return v.value<QDBusObjectPath>().path();
    return textOf(v);
}

// The player's properties as a track; none when they are not a player's.
std::optional<PlayerTrack> trackOf(const QString& player, const QVariantMap& props)
{
    const QVariant status = plain(props.value(QStringLiteral("PlaybackStatus")));
    if (status.metaType() != QMetaType::fromType<QString>())
        return std::nullopt;
    const QVariantMap meta = mapOf(plain(props.value(QStringLiteral("Metadata"))));
    PlayerTrack t;
    t.player = player;
    t.playing = status.toString() == QLatin1String("Playing");
    t.title = shownText(textOf(plain(meta.value(QStringLiteral("xesam:title")))));
    t.artist = firstArtist(plain(meta.value(QStringLiteral("xesam:artist"))));
    t.length = secondsOf(plain(meta.value(QStringLiteral("mpris:length"))));
    t.trackId = trackIdOf(plain(meta.value(QStringLiteral("mpris:trackid"))));
    t.artUrl = textOf(plain(meta.value(QStringLiteral("mpris:artUrl"))));
    t.url = textOf(plain(meta.value(QStringLiteral("xesam:url"))));
    return t;
}

class MprisPlayers final : public MediaPlayers
{
    Q_OBJECT
public:
    explicit MprisPlayers(const QDBusConnection& bus)
        : m_bus(bus)
    {
        if (!m_bus.isConnected())
            return;
        m_bus.connect(kBus, QStringLiteral("/org/freedesktop/DBus"), kBus,
                      QStringLiteral("NameOwnerChanged"), this,
                      SLOT(ownerChanged(QString, QString, QString)));
        m_bus.connect(QString(), kPath, kProps, QStringLiteral("PropertiesChanged"), this,
                      SLOT(notice(QDBusMessage)));
        m_bus.connect(QString(), kPath, kPlayer, QStringLiteral("Seeked"), this,
                      SLOT(notice(QDBusMessage)));
        list();
    }

    QStringList players() const override { return m_players.keys(); }

    void query(const QStringList& players,
               std::function<void(const QList<PlayerTrack>&)> done) override
    {
        struct Batch
        {
            QList<std::optional<PlayerTrack>> tracks;
            QList<std::optional<double>> positions;
            int waiting = 0;
            std::function<void(const QList<PlayerTrack>&)> done;
        };
        auto batch = std::make_shared<Batch>();
        batch->tracks.resize(players.size());
        batch->positions.resize(players.size());
        batch->waiting = int(players.size()) * 2;
        batch->done = std::move(done);
        const auto finished = [batch] {
            if (--batch->waiting > 0)
                return;
            const double at = Clock::now();
            QList<PlayerTrack> out;
            for (qsizetype i = 0; i < batch->tracks.size(); ++i) {
                if (!batch->tracks[i])
                    continue;
                PlayerTrack t = *batch->tracks[i];
                t.position = batch->positions[i];
                t.positionAt = at;
                out.append(t);
            }
            batch->done(out);
        };
        if (players.isEmpty()) {
            QMetaObject::invokeMethod(
                this, [batch] { batch->done({}); }, Qt::QueuedConnection);
            return;
        }
        for (qsizetype i = 0; i < players.size(); ++i) {
            const QString player = players[i];
            call(player, kProps, QStringLiteral("GetAll"), {kPlayer},
                 [batch, i, player, finished](const QDBusMessage& r) {
                     if (r.type() == QDBusMessage::ReplyMessage && !r.arguments().isEmpty())
                         batch->tracks[i] = trackOf(player, mapOf(r.arguments().first()));
                     finished();
                 });
            // the position is read each time: players do not announce its steady advance
            call(player, kProps, QStringLiteral("Get"), {kPlayer, QStringLiteral("Position")},
                 [batch, i, finished](const QDBusMessage& r) {
                     if (r.type() == QDBusMessage::ReplyMessage && !r.arguments().isEmpty())
                         batch->positions[i] = positionOf(plain(r.arguments().first()));
                     finished();
                 });
        }
    }

    void command(const QString& player, Command command) override
    {
        const QString method = command == Command::next       ? QStringLiteral("Next")
                               : command == Command::previous ? QStringLiteral("Previous")
                                                              : QStringLiteral("PlayPause");
        call(player, kPlayer, method, {}, [](const QDBusMessage&) {});
    }

    void setPosition(const PlayerTrack& track, double seconds,
                     std::function<void(bool)> done) override
    {
        const auto answered = [done = std::move(done)](const QDBusMessage& r) {
            if (done)
                done(r.type() == QDBusMessage::ReplyMessage);
        };
        const qlonglong us = std::llround(std::max(0.0, seconds) * 1e6);
        if (QDBusObjectPath(track.trackId).path() == track.trackId && !track.trackId.isEmpty() &&
            track.trackId != QLatin1String("/org/mpris/MediaPlayer2/TrackList/NoTrack")) {
            call(track.player, kPlayer, QStringLiteral("SetPosition"),
                 {QVariant::fromValue(QDBusObjectPath(track.trackId)), QVariant(us)}, answered);
            return;
        }
        // without a track id only a relative seek is possible
        double from = track.position.value_or(0);
        if (track.playing)
            from += Clock::now() - track.positionAt;
        call(track.player, kPlayer, QStringLiteral("Seek"),
             {qlonglong(std::llround((seconds - from) * 1e6))}, answered);
    }

    void raise(const QString& player, std::function<void(bool, const QString&)> done) override
    {
        call(player, kProps, QStringLiteral("GetAll"), {kRoot},
             [this, player, done = std::move(done)](const QDBusMessage& r) {
                 const QVariantMap props =
                     r.type() == QDBusMessage::ReplyMessage && !r.arguments().isEmpty()
                         ? mapOf(r.arguments().first())
                         : QVariantMap();
                 const QVariant can = plain(props.value(QStringLiteral("CanRaise")));
                 const QString entry = textOf(plain(props.value(QStringLiteral("DesktopEntry"))));
                 if (can.metaType() != QMetaType::fromType<bool>() || !can.toBool()) {
                     done(false, entry);
                     return;
                 }
                 call(player, kRoot, QStringLiteral("Raise"), {},
                      [done, entry](const QDBusMessage& raised) {
                          done(raised.type() == QDBusMessage::ReplyMessage, entry);
                      });
             });
    }

private slots:
    void ownerChanged(const QString& name, const QString&, const QString& owner)
    {
        if (!name.startsWith(kPrefix))
            return;
        const QString player = name.mid(kPrefix.size());
        if (owner.isEmpty())
            m_owners.remove(player);
        else
            m_owners.insert(player, owner);
        owned();
    }

    void notice(const QDBusMessage& m)
    {
        // only the players' own owners speak for them
        for (auto it = m_players.cbegin(); it != m_players.cend(); ++it)
            if (it.value() == m.service()) {
                emit playerChanged(it.key());
                return;
            }
    }

private:
    void list()
    {
        call(kBus, QStringLiteral("/org/freedesktop/DBus"), kBus, QStringLiteral("ListNames"), {},
             [this](const QDBusMessage& r) {
                 if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty())
                     return;
                 for (const QString& name : r.arguments().first().toStringList())
                     if (name.startsWith(kPrefix))
                         owner(name);
             });
    }

    void owner(const QString& name)
    {
        call(kBus, QStringLiteral("/org/freedesktop/DBus"), kBus, QStringLiteral("GetNameOwner"),
             {name}, [this, name](const QDBusMessage& r) {
                 if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty())
                     return;
                 const QString owner = r.arguments().first().toString();
                 if (owner.isEmpty() || m_owners.value(name.mid(kPrefix.size())) == owner)
                     return;
                 m_owners.insert(name.mid(kPrefix.size()), owner);
                 owned();
             });
    }

    // A second name of a connection that already plays is no new player.
    void owned()
    {
        QMap<QString, QString> players = MprisRead::onePerOwner(m_owners);
        if (players == m_players)
            return;
        m_players = std::move(players);
        emit playersChanged();
    }

    void call(const QString& player, const QString& iface, const QString& method,
              const QVariantList& args, std::function<void(const QDBusMessage&)> done)
    {
        call(kPrefix + player, kPath, iface, method, args, std::move(done));
    }

    void call(const QString& service, const QString& path, const QString& iface,
              const QString& method, const QVariantList& args,
              std::function<void(const QDBusMessage&)> done)
    {
        QDBusMessage m = QDBusMessage::createMethodCall(service, path, iface, method);
        m.setArguments(args);
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(m, kTimeout), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [done = std::move(done)](QDBusPendingCallWatcher* w) {
                    w->deleteLater();
                    done(w->reply());
                });
    }

    QDBusConnection m_bus;
    QHash<QString, QString> m_owners; // every player name → its owner's unique bus name
    QMap<QString, QString> m_players; // one name per owner (MprisRead::onePerOwner)
};

} // namespace

namespace MprisRead {

std::optional<double> position(double microseconds)
{
    if (!std::isfinite(microseconds) || microseconds < -1e6)
        return std::nullopt;
    return std::max(microseconds, 0.0) / 1e6;
}

QMap<QString, QString> onePerOwner(const QHash<QString, QString>& owners)
{
    QHash<QString, QString> names; // owner → the name it goes by
    for (auto it = owners.cbegin(); it != owners.cend(); ++it) {
        const QString& n = it.key();
        const auto held = names.constFind(it.value());
        if (held == names.cend() || n.size() < held->size() ||
            (n.size() == held->size() && n < *held))
            names.insert(it.value(), n);
    }
    QMap<QString, QString> players;
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        players.insert(it.value(), it.key());
    return players;
}

} // namespace MprisRead

std::unique_ptr<MediaPlayers> MediaPlayers::createSystem()
{
    return createOnBus(QDBusConnection::sessionBus());
}

std::unique_ptr<MediaPlayers> MediaPlayers::createOnBus(const QDBusConnection& bus)
{
    return std::make_unique<MprisPlayers>(bus);
}

#include "MediaPlayers.moc"
