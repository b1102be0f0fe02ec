#include "media/NowPlaying.h"

#include "base/Clock.h"
#include "base/Log.h"
#include "ui/MT.h"

#include <algorithm>

NowPlaying::NowPlaying(QObject* parent)
    : QObject(parent)
{}

void NowPlaying::updatePolling(const std::optional<QString>&)
{
    // no player is read yet, so there is nothing to poll
}

void NowPlaying::setIntent(Intent intent)
{
    m_lastIntent = intent;
}

void NowPlaying::publish(const Reading& r)
{
    const bool source = r.source != m_source;
    const bool playing = r.isPlaying != m_isPlaying;
    const bool track = r.trackKey != m_trackKey;
    m_source = r.source;
    m_title = r.title;
    m_artist = r.artist;
    m_isPlaying = r.isPlaying;
    m_artwork = r.artwork;
    m_trackKey = r.trackKey;
    m_duration = r.duration;
    m_position = r.position;
    m_positionAt = r.positionAt;
    if (source)
        emit sourceChanged();
    if (playing)
        emit isPlayingChanged();
    if (track)
        emit trackKeyChanged();
    emit positionChanged();
    emit changed();
}

std::optional<double> NowPlaying::position(double at) const
{
    if (!m_position)
        return std::nullopt;
    double p = *m_position;
    if (m_isPlaying)
        p += at - m_positionAt;
    if (m_duration)
        p = std::min(p, *m_duration);
    return p;
}

void NowPlaying::seek(double to)
{
    if (!m_source)
        return;
    double target = std::max(to, 0.0);
    if (m_duration)
        target = std::min(target, *m_duration);
    m_position = target;
    m_positionAt = Clock::now();
    emit positionChanged();
    emit changed();
}

void NowPlaying::scrub(double to)
{
    seek(to);
}

void NowPlaying::playPause()
{
    Log::line("[media]", QStringLiteral("playpause: no player backend"));
}

void NowPlaying::send(const QString& command, double)
{
    Log::line("[media]", command + QStringLiteral(": no player backend"));
}

void NowPlaying::openPlayer()
{
    if (MT::demo())
        return;
    Log::line("[media]", QStringLiteral("open player: no player backend"));
}
