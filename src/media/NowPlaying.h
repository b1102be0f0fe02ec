#pragma once

#include "media/SeekScheduler.h"
#include "pills/NotePill.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUuid>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class Ambience;
class HttpClient;
class WeekLog;
class MediaPlayers;
class NotchMotion;
struct PlayerTrack;

// What a player plays: the session's media players read on every notice they
// send, with a slow safety poll while the open notch shows the player. With
// BRISEL_DEMO=1 a fixed list of demo tracks plays in place of any player.
class NowPlaying : public QObject
{
    Q_OBJECT
public:
    enum class Source { spotify, music, demo };
    enum class Intent { auto_, next, previous };

    static QString toRaw(Source source); // "Spotify", "Music", "Demo"
    // The application a click on the music opens.
    static QString playerBundle(std::optional<Source> source);
    // A number in a player's answer: blanks trimmed, commas read as points,
    // finite only; none for empty or unreadable text.
    static std::optional<double> parse(const QString& text);

    struct DemoTrack
    {
        QString title;
        QString artist;
        std::array<double, 2> hues; // 0…1
    };
    static const std::array<DemoTrack, 4>& demoTracks();
    // The cover of demo track `index`, drawn from its hues; never null.
    static QImage demoArtwork(int index, const std::array<double, 2>& hues);
    static QString demoKey(const DemoTrack& track);

    // The session's players; the demo tracks with BRISEL_DEMO=1.
    explicit NowPlaying(QObject* parent = nullptr);
    // Reads `players`; none reads nothing.
    NowPlaying(std::unique_ptr<MediaPlayers> players, QObject* parent = nullptr);
    ~NowPlaying() override;

    std::optional<Source> source() const { return m_source; }
    QString title() const { return m_title; }
    QString artist() const { return m_artist; }
    bool isPlaying() const { return m_isPlaying; }
    QImage artwork() const { return m_artwork; }
    QUuid artworkID() const { return m_artworkID; }
    QString trackKey() const { return m_trackKey; }
    Intent lastIntent() const { return m_lastIntent; }
    std::optional<double> duration() const { return m_duration; }
    // The last reported position (seconds) and its media-clock time.
    std::optional<double> position() const { return m_position; }
    double positionAt() const { return m_positionAt; }
    // Whether the safety poll is armed.
    bool polling() const { return m_poll.isActive(); }

    bool panelOpen = false; // the open notch shows the player
    QPointer<NotchMotion> motion;
    QPointer<Ambience> ambience;
    // Where covers are fetched; none is the program's shared client.
    QPointer<HttpClient> http;
    // Where a player's new tracks are counted; none is the shared log.
    WeekLog* week = nullptr;
    // Where the pill goes that says no music player runs; empty: the pill queue.
    std::function<void(const NotePill&, double seconds)> offer;

    // Arms the safety poll while playing, open and a player runs; never in the demo.
    void updatePolling(const std::optional<QString>& excluding = std::nullopt);
    // Reads the players again (all but `excluding`), once the motion rests.
    void refresh(const std::optional<QString>& excluding = std::nullopt);
    void setIntent(Intent intent);

    // What a player reported, published as one change; `positionAt` is a
    // media-clock time (seconds).
    struct Reading
    {
        std::optional<Source> source;
        QString title;
        QString artist;
        bool isPlaying = false;
        QImage artwork;
        QString trackKey;
        std::optional<double> duration;
        std::optional<double> position;
        double positionAt = 0;
    };
    void publish(const Reading& reading);

    // The position at a media-clock time: the last report, advanced while
    // playing and capped at the duration; none when no position is known.
    std::optional<double> position(double at) const;
    // Publishes the target at once (clamped to 0 and the duration) and has the
    // player seek there, one seek in flight.
    void seek(double to);
    void scrub(double to);
    void playPause();
    // "next track", "previous track" or "playpause"; the players are read
    // again `recheck` seconds later. In the demo it steps the demo track.
    void send(const QString& command, double recheck);
    void openPlayer();

signals:
    void sourceChanged();
    void isPlayingChanged();
    void trackKeyChanged();
    void positionChanged();
    void artworkIDChanged();
    void changed();

private:
    void startDemo(int index, bool playing);
    void countSong(const Reading& reading);
    void queryNow();
    void answered(const QList<PlayerTrack>& tracks);
    void setCover(const QImage& image, const QString& key);
    void fetchCover(const PlayerTrack& track);
    void wakeSeeks();
    void raiseOrLaunch(const QString& player);
    // With no player running: the desktop's music player, else a pill that says none runs.
    void launchMusicPlayer();
    void fetchImage(const QUrl& url, const QString& key);
    void lookUp(const PlayerTrack& track, const QString& key);

    std::unique_ptr<MediaPlayers> m_players;
    std::optional<Source> m_source;
    QString m_title;
    QString m_artist;
    bool m_isPlaying = false;
    QImage m_artwork;
    QUuid m_artworkID;
    QString m_trackKey;
    Intent m_lastIntent = Intent::auto_;
    std::optional<double> m_duration;
    std::optional<double> m_position; // seconds into the track
    double m_positionAt = 0;          // media clock of that position

    std::unique_ptr<PlayerTrack> m_track; // the player's last answer
    QString m_coverFor;                   // the track key whose cover is asked for
    QTimer m_poll;
    std::optional<QString> m_pollExcluding;
    std::optional<QString> m_excluding;
    bool m_querying = false;
    bool m_again = false; // a refresh came while a query was in flight
    bool m_waitingRest = false;
    SeekScheduler m_seeks;
    QTimer m_seekWake;
    int m_demoIndex = -1;
    QString m_counted; // the last track counted in the week's songs
};
