#include "media/VolumeKeyRules.h"

namespace VolumeKeyRules {

namespace {
constexpr int kSystemDefined = 8;
constexpr int kPressed = 0x0A;
constexpr int kReleased = 0x0B;
} // namespace

std::optional<Press> decode(int subtype, int data1)
{
    if (subtype != kSystemDefined)
        return std::nullopt;
    const int state = (data1 >> 8) & 0xFF;
    if (state != kPressed && state != kReleased)
        return std::nullopt;
    const int code = (data1 >> 16) & 0xFFFF;
    std::optional<VolumeKey> key;
    if (code == 0)
        key = VolumeKey::up;
    else if (code == 1)
        key = VolumeKey::down;
    else if (code == 7)
        key = VolumeKey::mute;
    if (!key)
        return std::nullopt;
    return Press{.key = *key, .down = state == kPressed};
}

int data1(VolumeKey key, bool down)
{
    const int code = key == VolumeKey::up ? 0 : key == VolumeKey::down ? 1 : 7;
    return code << 16 | (down ? kPressed : kReleased) << 8;
}

} // namespace VolumeKeyRules
