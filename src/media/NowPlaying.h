#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>

#include <optional>

class Ambience;
class NotchMotion;

// What a player plays. Until the players are read, nothing plays: no source,
// no track, never playing.
class NowPlaying : public QObject
{
    Q_OBJECT
public:
    enum class Source { spotify, music, demo };
    enum class Intent { auto_, next, previous };

    explicit NowPlaying(QObject* parent = nullptr);

    std::optional<Source> source() const { return m_source; }
    QString title() const { return m_title; }
    QString artist() const { return m_artist; }
    bool isPlaying() const { return m_isPlaying; }
    QImage artwork() const { return m_artwork; }
    QString trackKey() const { return m_trackKey; }
    Intent lastIntent() const { return m_lastIntent; }
    std::optional<double> duration() const { return m_duration; }

    bool panelOpen = false; // the open notch shows the player
    QPointer<NotchMotion> motion;
    QPointer<Ambience> ambience;

    void updatePolling(const std::optional<QString>& excluding = std::nullopt);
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
    // Publishes the target at once (clamped to 0 and the duration); sending it
    // to a player needs a player backend.
    void seek(double to);
    void scrub(double to);
    void playPause();
    void send(const QString& command, double recheck);
    // Opening the player application needs a player backend: nothing opens.
    void openPlayer();

signals:
    void sourceChanged();
    void isPlayingChanged();
    void trackKeyChanged();
    void positionChanged();
    void changed();

private:
    std::optional<Source> m_source;
    QString m_title;
    QString m_artist;
    bool m_isPlaying = false;
    QImage m_artwork;
    QString m_trackKey;
    Intent m_lastIntent = Intent::auto_;
    std::optional<double> m_duration;
    std::optional<double> m_position; // seconds into the track
    double m_positionAt = 0;          // media clock of that position
};
