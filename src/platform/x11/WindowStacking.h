#pragma once

class QWindow;

// Order of top-level windows on the X server.
namespace WindowStacking {
// Puts `window` directly under `sibling`. Both must be windows the window
// manager does not frame (bypassing it), as the notch's panels are; nothing
// happens without an X connection or before both native windows exist.
void below(QWindow* window, QWindow* sibling);
} // namespace WindowStacking
