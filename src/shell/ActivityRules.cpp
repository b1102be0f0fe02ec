#include "shell/ActivityRules.h"

namespace ActivityRules {

using Activity = NotchState::Activity;

NotchState::Activity choose(const Input& in)
{
    if (in.power == Activity::charging || in.power == Activity::alert)
        return *in.power;
    if (in.volumeShowing)
        return Activity::volume;
    if (in.alertOut)
        return Activity::notice;
    if (in.peekShowing)
        return Activity::peek;
    if (in.momentWings == Activity::call)
        return Activity::call;
    if (in.momentWings == Activity::timer)
        return Activity::timer;
    if (in.musicWings && !in.quiet)
        return Activity::music;
    return Activity::none;
}

bool wingsOut(const Input& in)
{
    if (in.quiet)
        return false;
    return in.musicWings || in.power.has_value() || in.momentWings.has_value();
}

} // namespace ActivityRules
