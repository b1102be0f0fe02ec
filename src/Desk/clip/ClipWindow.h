#pragma once

class QWidget;

// The one "Clipboard" window: made on the first show, centred once, kept for
// the life of the application with its sheet and the sheet's state.
namespace ClipWindow {

QWidget* window(); // none until the first show

// Arms the clipboard poll when it is wanted, then brings the window forward.
void show();

} // namespace ClipWindow
