#pragma once

#include <QPoint>
#include <QRect>

#include <functional>

class QScreen;
class QWidget;
class VeilCenter;

// The dark band of subtitles right under the camera. It floats above the
// other windows on every desktop and never takes a click or the keyboard.
// X11 cannot keep a window out of a screen capture, so it hides while others
// may see the screen (a mirror, a recorder, a screen watcher) and comes back
// afterwards; a camera, a meeting's microphone or the lock leave it be.
namespace SubtitlePanel {

struct Links
{
    std::function<QScreen*()> notchScreen; // empty or none: the panel keeps its place
    VeilCenter* veil = nullptr;            // none: the shared veil
};
Links& links();

// Makes the panel when needed, places it under the camera and shows it in
// front without the focus (held back while the screen is seen).
void show();
// Hides it, kept for the next show.
void orderOut();
// Hides or brings back the panel after the veil's reasons changed.
void shareChanged();

// The panel; none before the first show.
QWidget* panel();
// Whether it is held back because the screen is seen.
bool heldBack();
// Its top-left corner on a screen: centred, 8 pt under the top bar.
QPoint origin(const QRect& frame, const QRect& available);

} // namespace SubtitlePanel
