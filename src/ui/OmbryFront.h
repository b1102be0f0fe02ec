#pragma once

class QWidget;

// Brings the application's ordinary windows (settings, account, tool windows)
// to the front. The notch panel never passes through here. While one of them
// is open the application counts as a regular application; once the last one
// closes it is an accessory again. Linux has no Dock to join or leave, so the
// policy is bookkeeping that features and tests can read.
namespace OmbryFront {

enum class Policy { accessory, regular };

// Shows the window in front with the focus, and makes the application regular.
void bring(QWidget* window);
// Back to accessory when no remembered window is visible or minimised; a
// feature that hides its window without closing it calls this afterwards.
void settle();

Policy policy();

} // namespace OmbryFront
