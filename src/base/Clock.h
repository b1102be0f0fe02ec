#pragma once

// The media clock: seconds of a monotonic clock, for animation and throttles.
namespace Clock {
double now();
} // namespace Clock
