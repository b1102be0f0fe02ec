#include "Desk/nearby/ClipPlayer.h"

#include <QCoreApplication>
#include <QFileInfo>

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
    m_wanted.clear();
    if (m_player)
        m_player->stop();
    setPlaying({});
}

void ClipPlayer::play(const QString& path)
{
    stop();
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable())
        return;
    m_wanted = file.absoluteFilePath();
    m_media.whenLoaded([this](MediaApi* api) {
        if (api && !m_player)
            m_player = api->player([this](const QString& path) { setPlaying(path); });
        const QString wanted = std::exchange(m_wanted, {});
        if (m_player && !wanted.isEmpty())
            m_player->play(wanted);
    });
}

void ClipPlayer::setPlaying(const QString& path)
{
    if (m_playing == path)
        return;
    m_playing = path;
    emit playingChanged();
}
