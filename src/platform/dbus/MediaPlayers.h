#pragma once

#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QDBusConnection;

// What one player reports of its track. Times are seconds; `positionAt` is
// the media clock (base/Clock) of the moment the position was read.
struct PlayerTrack
{
    QString player; // the bus name after "org.mpris.MediaPlayer2."
    QString title;
    QString artist; // the first artist
    bool playing = false;
    std::optional<double> length;
    std::optional<double> position;
    double positionAt = 0;
    QString trackId; // an object path; empty when the player gives none
    QString artUrl;
    QString url; // the file or stream it plays (xesam:url); outside input

    bool operator==(const PlayerTrack&) const = default;
};

// How the players' answers are read.
namespace MprisRead {

// A player's title and artist are cut where they are read to this many
// grapheme clusters, in at most `textUnits` UTF-16 code units: more never
// fits a notch, and a longer text only costs time wherever it is laid out.
inline constexpr int textGraphemes = 300;
inline constexpr qsizetype textUnits = 8 * textGraphemes;

// A reported position (µs) in seconds. A player that has just looped may
// report a little below zero: within a second of it that reads as 0; further
// below, or not finite, there is no position.
std::optional<double> position(double microseconds);
// The players among the bus names (after "org.mpris.MediaPlayer2.") and
// their owners' unique names: one per owner, since a player may also hold an
// instance name; it goes by its shortest name. Player name → owner.
QMap<QString, QString> onePerOwner(const QHash<QString, QString>& owners);

} // namespace MprisRead

// The media players of the session (MPRIS on the session bus). Every call
// answers later on the main queue and never blocks; a player that does not
// answer in time, answers with wrong types or leaves gives no track.
class MediaPlayers : public QObject
{
    Q_OBJECT
public:
    enum class Command { next, previous, playPause };

    // The session bus; a service without players when it is out of reach.
    static std::unique_ptr<MediaPlayers> createSystem();
    // The same on a bus of the caller's choosing (a private bus in tests).
    static std::unique_ptr<MediaPlayers> createOnBus(const QDBusConnection& bus);

    // The players running now, one for each connection, in name order.
    virtual QStringList players() const = 0;
    // The track of each player asked for that answered, in the order asked.
    virtual void query(const QStringList& players,
                       std::function<void(const QList<PlayerTrack>&)> done) = 0;
    virtual void command(const QString& player, Command command) = 0;
    // Moves to `seconds` into the track; `done` gets whether the player took it.
    virtual void setPosition(const PlayerTrack& track, double seconds,
                             std::function<void(bool)> done) = 0;
    // Brings the player's window forward; `done` gets false when it cannot,
    // with the desktop entry it names (may be empty).
    virtual void raise(const QString& player,
                       std::function<void(bool raised, const QString& desktopEntry)> done) = 0;

signals:
    void playersChanged();
    // A player's track, state or position changed (its own notice).
    void playerChanged(const QString& player);

protected:
    explicit MediaPlayers(QObject* parent = nullptr)
        : QObject(parent)
    {}
};
