#pragma once

class QWidget;

// The one "Calendar" window: made on the first show and kept with its sheet;
// every show refreshes the calendar and the Notion agenda and brings it forward.
namespace DeskWindow {

QWidget* window(); // none until the first show

void show();

} // namespace DeskWindow
