#pragma once

#include "Desk/screen/NumberGrab.h"
#include "media/VolumeKeyRules.h"
#include "privacy/CameraMirror.h"

#include <functional>
#include <optional>

class NotchController;
class QObject;

// How the shell around the notch controller starts, in the steps the
// application's feature list runs, and what the features below reach of the
// controller and the lock. Each link ends with the controller.
namespace ShellSetup {

// The controller as the cards' handle, the modes' first hook and the
// displays' listener; then it follows the screens.
void beforeFirstFrame(NotchController& controller);
// The welcome's way to the controller.
void welcomeDoor(NotchController& controller);
// The agent veil, and the lock with the panel's check after an unlock.
void startLock(NotchController& controller);
// The check by hand, and the checks a second and a half after a wake.
void startDoctor(NotchController& controller);

// What the features read of the controller: the volume shown for a sound
// key, its step aside, whether it is open, the panel and its live shape,
// the battery's charge and where the camera mirror hangs under the notch.
std::function<void(VolumeKey key, bool fine)> volumeKey(NotchController& controller);
std::function<void()> stepAside(NotchController& controller);
std::function<bool()> notchOpen(NotchController& controller);
NumberGrab::Links numberGrab(NotchController& controller);
std::function<std::optional<int>()> charge(NotchController& controller);
std::function<std::optional<MirrorAnchor>()> mirrorAnchor(NotchController& controller);
// The screen lock, and its changes while `context` lives.
bool locked();
void lockChanged(QObject* context, std::function<void()> changed);

} // namespace ShellSetup
