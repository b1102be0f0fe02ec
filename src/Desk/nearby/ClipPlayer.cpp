#include "Desk/nearby/ClipPlayer.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

ClipPlayer& ClipPlayer::shared()
{
    static ClipPlayer* player = new ClipPlayer(QCoreApplication::instance());
    return *player;
}

ClipPlayer::ClipPlayer(QObject* parent)
    : QObject(parent)
{}

ClipPlayer::~ClipPlayer() = default;

QString ClipPlayer::playing() const
{
    return m_playing;
}

void ClipPlayer::stop()
{
    if (m_player) {
        m_player->disconnect(this);
        m_player->stop();
    }
    m_player.reset();
    m_output.reset();
    setPlaying({});
}

void ClipPlayer::play(const QString& path)
{
    stop();
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable())
        return;
    m_output = std::make_unique<QAudioOutput>();
    m_player = std::make_unique<QMediaPlayer>();
    m_player->setAudioOutput(m_output.get());
    connect(m_player.get(), &QMediaPlayer::playbackStateChanged, this,
            [this](QMediaPlayer::PlaybackState state) {
                setPlaying(state == QMediaPlayer::PlayingState ? m_player->source().toLocalFile()
                                                               : QString());
            });
    connect(m_player.get(), &QMediaPlayer::errorOccurred, this, [this] { setPlaying({}); });
    m_player->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
    m_player->play();
}

void ClipPlayer::setPlaying(const QString& path)
{
    if (m_playing == path)
        return;
    m_playing = path;
    emit playingChanged();
}
