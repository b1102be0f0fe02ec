#pragma once

#include "notch/NotchMotion.h"
#include "ui/MT.h"

#include <memory>

namespace SelfTest {

// Steps of exactly 1/120 s.
inline constexpr double kFrame = 1.0 / 120;

// A fresh motion engine on a clock the scenario holds, haptics off.
struct EngineRig
{
    std::unique_ptr<NotchMotion> motion = std::make_unique<NotchMotion>();
    std::shared_ptr<double> time = std::make_shared<double>(0);

    explicit EngineRig(double epoch)
    {
        *time = epoch;
        motion->setHapticsEnabled(false);
        motion->clock = [t = time] { return *t; };
    }
    // Adds one frame to the test time, then steps the engine to it.
    void step()
    {
        *time += kFrame;
        motion->step(*time);
    }
};

// The number of frames of a phase of `seconds`, stretched by the slow-motion factor.
inline int stepsFor(double seconds)
{
    return int(seconds * MT::slowmo() / kFrame);
}

} // namespace SelfTest
