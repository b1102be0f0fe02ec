#pragma once

#include <optional>

// A sound key.
enum class VolumeKey { up, down, mute };

namespace VolumeKeyRules {

struct Press
{
    VolumeKey key = VolumeKey::up;
    bool down = false; // pressed, not released
    bool operator==(const Press&) const = default;
};

// A system-defined key event: subtype 8, key state 0x0A (pressed) or 0x0B
// (released) in bits 8…15, key code 0, 1 or 7 in bits 16…; anything else is
// not a sound key and goes on to the desktop.
std::optional<Press> decode(int subtype, int data1);
// The same event word for a key, as the key service's presses arrive.
int data1(VolumeKey key, bool down);

} // namespace VolumeKeyRules
