#pragma once

#include "platform/IdleTime.h"

// The time since the last input, as the test sets it; none: no display server.
class FakeIdleTime final : public IdleTime
{
public:
    std::optional<double> idle = 0;

    std::optional<double> seconds() override { return idle; }
};
