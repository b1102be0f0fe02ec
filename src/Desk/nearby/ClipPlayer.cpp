#include "Desk/nearby/ClipPlayer.h"

#include "base/Log.h"
#include "platform/ModuleLoaderLater.h"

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
    if (m_loaded) {
        if (m_player)
            m_player->play(std::exchange(m_wanted, {}));
        return;
    }
    if (m_loading)
        return;
    m_loading = true;
    // mapping Qt Multimedia and starting its backend take longer than a frame:
    // never on the interface's thread
    loadModuleLater<MediaApi>(
        "multimedia", this, &MediaApi::warmPlayer, [this](MediaApi* api, const QString& problem) {
            m_loading = false;
            m_loaded = true;
            if (!api) {
                Log::line("[desk]", QStringLiteral("voice clips cannot play: ") + problem);
                m_wanted.clear();
                return;
            }
            m_player = api->player([this](const QString& path) { setPlaying(path); });
            if (!m_wanted.isEmpty())
                m_player->play(std::exchange(m_wanted, {}));
        });
}

void ClipPlayer::setPlaying(const QString& path)
{
    if (m_playing == path)
        return;
    m_playing = path;
    emit playingChanged();
}
