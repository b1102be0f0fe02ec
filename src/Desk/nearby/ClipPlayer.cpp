#include "Desk/nearby/ClipPlayer.h"

#include "base/Log.h"
#include "platform/ModuleLoader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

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
    QtConcurrent::run([] {
        QString problem;
        MediaApi* api = loadModule<MediaApi>("multimedia", &problem);
        if (api)
            api->warmPlayer();
        return std::pair(api, problem);
    }).then(this, [this](const std::pair<MediaApi*, QString>& loaded) {
        m_loading = false;
        m_loaded = true;
        if (!loaded.first) {
            Log::line("[desk]", QStringLiteral("voice clips cannot play: ") + loaded.second);
            m_wanted.clear();
            return;
        }
        m_player = loaded.first->player([this](const QString& path) { setPlaying(path); });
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
