#pragma once

#include "notch/NotchState.h"

#include <optional>

// What the closed notch shows, one thing at a time. Pure.
namespace ActivityRules {

struct Input
{
    std::optional<NotchState::Activity> power; // charging or alert while a power moment runs
    bool volumeShowing = false;
    bool alertOut = false;
    bool peekShowing = false;                        // track, force or hold peek
    std::optional<NotchState::Activity> momentWings; // call or timer
    bool musicWings = false;
    bool quiet = false;
    bool operator==(const Input&) const = default;
};

// The first that applies: power, volume, notice, peek, call, timer, music, none.
NotchState::Activity choose(const Input& in);
// Whether the wings axis goes out: never while quiet.
bool wingsOut(const Input& in);

} // namespace ActivityRules
