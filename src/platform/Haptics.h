#pragma once

// Haptic feedback. Linux desktops have no trackpad haptics: playing does
// nothing, while the callers' throttles still hold.
namespace Haptics {
enum class Pattern { generic, alignment, levelChange };
enum class Timing { now, drawCompleted };
void play(Pattern pattern, Timing timing);
} // namespace Haptics
