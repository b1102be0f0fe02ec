#pragma once

class QWidget;

// The one "Notes & Timers" window, made on its first show and kept; closing
// hides it, and the texts being typed stay for the next show.
namespace WidgetsWindow {

// Loads the notes and the to-dos (once), then brings the window forward.
void show();
// The window; none before the first show.
QWidget* window();

} // namespace WidgetsWindow
