#pragma once

class QWidget;

// The Connection window, kept once made; every show also runs the chain.
namespace HealthWindow {
void show();
QWidget* window(); // none before the first show
} // namespace HealthWindow
