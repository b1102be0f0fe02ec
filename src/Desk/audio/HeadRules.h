#pragma once

#include "platform/HeadMotionSource.h"

#include <optional>
#include <vector>

// One motion reading, relative to the attitude the pill's arming began from.
struct HeadSample
{
    double t = 0;     // s, the source's clock
    double pitch = 0; // rad, up positive
    double yaw = 0;   // rad

    bool operator==(const HeadSample&) const = default;
};

// A nod answers yes, a shake no.
enum class HeadGesture { yes, no };

namespace HeadRules {

struct Angles
{
    double pitch = 0;
    double yaw = 0;
};

// The reading's pitch and yaw relative to the reference: r = ref⁻¹·q.
Angles relative(const HeadAttitude& reference, const HeadAttitude& reading);
// How many moves of at least `threshold` change direction; the first move
// away from the start counts.
int swings(const std::vector<double>& values, double threshold);
// The gesture of the last 1.6 s of samples, if any.
std::optional<HeadGesture> gesture(const std::vector<HeadSample>& samples);

} // namespace HeadRules
