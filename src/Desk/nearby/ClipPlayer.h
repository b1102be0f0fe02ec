#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QAudioOutput;
class QMediaPlayer;

// Plays received voice clips, one at a time: a new clip stops the last.
class ClipPlayer : public QObject
{
    Q_OBJECT
public:
    static ClipPlayer& shared();
    explicit ClipPlayer(QObject* parent = nullptr);
    ~ClipPlayer() override;

    // A missing or unreadable file plays nothing.
    void play(const QString& path);
    void stop();

    // The clip being played, empty when none is.
    QString playing() const;

signals:
    void playingChanged();

private:
    std::unique_ptr<QMediaPlayer> m_player;
    std::unique_ptr<QAudioOutput> m_output;
    QString m_playing;
    void setPlaying(const QString& path);
};
