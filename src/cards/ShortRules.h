#pragma once

#include "notch/NotchState.h"
#include "notch/ShortMoment.h"

#include <optional>

namespace ShortRules {
// The wings the closed notch shows for a live moment: none while quiet or
// without a moment.
std::optional<NotchState::Activity> closedWings(std::optional<ShortMoment> moment, bool quiet);
} // namespace ShortRules
