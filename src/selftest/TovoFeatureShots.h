#pragma once

#include <QString>

class TovoLive;

// The pictures of the command line's `shots` verb: the closed notch with its
// ears and lip above the open notch's time and pulse rows, with the veil off
// and then on by hand, and the pill of one buyer reply, staged in scenes of
// their own from what the live feed holds and written as PNG files.
namespace TovoFeatureShots {

// Writes "tovo-pulse-open.png", "tovo-pulse-veiled.png" and
// "tovo-reply-pill.png" into `folder`, printing "wrote <path>" for each.
// False when a picture could not be written, or when the feed holds no reply
// for the third ("no reply to render"). The hand veil ends as it began.
bool shots(const QString& folder, TovoLive& live);

} // namespace TovoFeatureShots
