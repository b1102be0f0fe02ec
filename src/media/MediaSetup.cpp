#include "media/MediaSetup.h"

#include "media/SystemVolume.h"
#include "media/VolumeKeys.h"

namespace MediaSetup {

void startVolumeKeys(std::function<void(VolumeKey key, bool fine)> onKey)
{
    VolumeKeys::shared().onKey = std::move(onKey);
    VolumeKeys::shared().start();
}

bool headphones(const AudioSink& sink)
{
    return SystemVolume::routeOf(sink).headphones;
}

} // namespace MediaSetup
