#pragma once

#include "shell/gestures/GestureTypes.h"

class GestureArbiter;

// The step a pressure sample of a press leads to, keeping the press's state in
// the arbiter's force fields. `ignore` means the sample passes to the content.
namespace ForcePress {

struct Sample
{
    double pressure = 0;
    int stage = 0;         // 0 no click, 1 the click, 2 the deep click
    double transition = 0; // progress toward the next stage
    double t = 0;          // seconds
};

// `state` is the gesture context's notch state: 2 is the open notch.
ForceStep step(GestureArbiter& arbiter, int state, const Sample& sample);
QString text(const ForceStep& step);

} // namespace ForcePress
