#pragma once

#include "media/NowPlaying.h"

// A playing track as the player reports it, read at `at` (media time).
inline NowPlaying::Reading nightDrive(double duration, double position, double at)
{
    NowPlaying::Reading r;
    r.source = NowPlaying::Source::spotify;
    r.title = QStringLiteral("Night Drive");
    r.artist = QStringLiteral("The Lanterns");
    r.isPlaying = true;
    r.trackKey = QStringLiteral("night-drive");
    r.duration = duration;
    r.position = position;
    r.positionAt = at;
    return r;
}
