#pragma once

#include "settings/ModeRules.h"

#include <functional>

// Carries a mode change out: the notch controller adapts first, then each
// Full-only extra is stopped on the way into Simple, or started again from
// its own switch on the way into Full. The services install their own start
// and stop operations; an extra with none installed does nothing.
namespace ModeHooks {

using Hook = std::function<void()>;

void changed(OmbryMode from, OmbryMode to);

void setControllerHook(Hook modeChanged); // the notch controller's modeChanged()
void install(ModeRules::Extra extra, Hook start, Hook stop);
void uninstallAll(); // tests

} // namespace ModeHooks
