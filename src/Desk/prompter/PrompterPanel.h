#pragma once

#include <QPoint>
#include <QRect>

#include <functional>

class QScreen;
class QWidget;

// The small dark panel right under the camera that shows the script. It
// floats above the other windows on every desktop, never takes the focus,
// and is moved by dragging its background. X11 cannot keep a window out of
// a screen capture, so it hides while others may see the screen and comes
// back afterwards.
namespace PrompterPanel {

// What the panel reaches outside its folder, each filled by the Desk's setup.
struct Links
{
    std::function<QScreen*()> notchScreen; // empty or none: the panel keeps its place
    std::function<bool()> screenSeen;      // others see the screen now; empty: never
};
Links& links();

// Makes the panel when needed, places it under the camera and shows it in
// front without the focus (held back while the screen is seen).
void show();
// Hides it, kept for the next show.
void orderOut();
// Hides or brings back the panel after `screenSeen` changed.
void shareChanged();

// The panel; none before the first show.
QWidget* panel();
// Its top-left corner on a screen: centred, 6 pt under the top bar.
QPoint origin(const QRect& frame, const QRect& available);

} // namespace PrompterPanel
