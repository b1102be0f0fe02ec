// The sound keys are taken from the X server only: where the desktop binds
// the global keys (Wayland) they stay the desktop's.
#include "media/VolumeKeys.h"

#include "fakes/FakeGlobalKeys.h"

#include <gtest/gtest.h>

namespace {

TEST(VolumeKeys, AreTakenOnlyWhereTheKeysAreGrabbed)
{
    using Path = GlobalKeys::Path;
    struct Case
    {
        const char* name;
        Path path;
        std::size_t grabs;
        bool active;
    };
    const Case cases[] = {{"x11", Path::grab, 6, true},
                          {"wayland_portal", Path::portal, 0, false},
                          {"wayland_command", Path::command, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGlobalKeys keys;
        keys.keysPath = c.path;
        VolumeKeys volume(keys);
        std::vector<VolumeKey> pressed;
        volume.onKey = [&](VolumeKey key, bool) { pressed.push_back(key); };
        volume.start();
        EXPECT_EQ(keys.grabs.size(), c.grabs);
        EXPECT_EQ(volume.active(), c.active);
        if (!keys.grabs.empty()) {
            keys.press(keys.grabs.front().id);
            EXPECT_EQ(pressed, std::vector<VolumeKey>{VolumeKey::up});
        }
    }
}

} // namespace
