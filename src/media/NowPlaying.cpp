#include "media/NowPlaying.h"

NowPlaying::NowPlaying(QObject* parent)
    : QObject(parent)
{
}

void NowPlaying::updatePolling(const std::optional<QString>&)
{
    // no player is read yet, so there is nothing to poll
}

void NowPlaying::setIntent(Intent intent)
{
    m_lastIntent = intent;
}
