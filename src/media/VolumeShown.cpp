#include "media/VolumeShown.h"

#include "base/Math.h"
#include "media/VolumeRoute.h"

#include <algorithm>
#include <cmath>

namespace VolumeShown {

double level(double vol)
{
    return Math::smoothstep(std::min(vol, 1.0) / 0.4);
}

double ears(double vol, double open)
{
    return Math::smoothstep(open / 0.2) * level(vol);
}

double vial(double vol, double open)
{
    return (1 - Math::smoothstep(open / 0.2)) * level(vol);
}

} // namespace VolumeShown

QString VolumeRoute::percent(double level)
{
    // NaN compares false both ways: it counts as silence
    const double l = level > 0 ? std::min(level, 1.0) : 0.0;
    return QString::number(std::lround(l * 100));
}
