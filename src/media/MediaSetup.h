#pragma once

#include "media/VolumeKeyRules.h"

#include <functional>

struct AudioSink;

// How the media code starts, in the step the application's feature list
// runs, and the volume's route that the Desk's audio kit reaches.
namespace MediaSetup {

// The sound keys, each press handed to `onKey` (the notch shows the volume).
void startVolumeKeys(std::function<void(VolumeKey key, bool fine)> onKey);

// Whether the volume's route of that output is headphones.
bool headphones(const AudioSink& sink);

} // namespace MediaSetup
