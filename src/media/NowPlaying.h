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

    bool panelOpen = false;                  // the open notch shows the player
    QPointer<NotchMotion> motion;
    QPointer<Ambience> ambience;

    void updatePolling(const std::optional<QString>& excluding = std::nullopt);
    void setIntent(Intent intent);

signals:
    void sourceChanged();
    void isPlayingChanged();
    void trackKeyChanged();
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
};
