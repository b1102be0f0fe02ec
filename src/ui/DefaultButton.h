#pragma once

class QPushButton;
class QWidget;

// A plain window has no dialog to give its default button the Return key:
// Return and Enter anywhere in `scope` press `button` while it is shown and
// enabled.
namespace DefaultButton {
void set(QPushButton* button, QWidget* scope);
} // namespace DefaultButton
