#include "cards/ShortRules.h"

namespace ShortRules {

std::optional<NotchState::Activity> closedWings(std::optional<ShortMoment> moment, bool quiet)
{
    if (quiet || !moment)
        return std::nullopt;
    switch (*moment) {
    case ShortMoment::call:
        return NotchState::Activity::call;
    case ShortMoment::timer:
        return NotchState::Activity::timer;
    }
    return std::nullopt;
}

} // namespace ShortRules
