#pragma once

class QWidget;

// The one "Claude sessions" window: made on the first show and kept; each
// show tells the lane, which scans and reads the missions every 10 s until
// the window closes.
namespace AILaneWindow {

QWidget* window(); // none until the first show

void show();

} // namespace AILaneWindow
