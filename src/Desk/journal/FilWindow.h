#pragma once

class QWidget;

// The one "Last 24 h" window, made on its first show and kept for the run.
namespace FilWindow {

// Loads the journal, makes the window once (centred then), brings it forward.
void show();
// The window once made; none before.
QWidget* window();

} // namespace FilWindow
