#pragma once

#include "platform/TrackpadIntake.h"
#include "shell/gestures/GestureArbiter.h"

// The arbiter's sample of one scroll of the X11 intake: its phases, and
// deltas that follow the fingers.
inline ScrollSample toSample(const Trackpad::Scroll& s)
{
    const double sign = s.inverted ? 1 : -1;
    return {.phase = gesturePhaseFromBits(s.phase),
            .momentum = gesturePhaseFromBits(s.momentumPhase),
            .dx = sign * s.delta.x(),
            .dy = sign * s.delta.y(),
            .precise = s.precise,
            .t = s.t,
            .location = s.position,
            .option = s.option};
}
