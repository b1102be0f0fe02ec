#pragma once

#include <functional>

class QScreen;

// The screen the notch sits on, as the shell's displays choose it. The
// features' windows that sit under the notch read it here, below the shell;
// the application points it at the displays once, at launch.
namespace NotchScreen {

std::function<QScreen*()>& source();
// The source's screen; none while no source is set.
QScreen* current();

} // namespace NotchScreen
