#pragma once

// The media clock: seconds of a monotonic clock, for animation and throttles.
namespace Clock {
double now();
// Wall-clock seconds since 1 January 2001 UTC, the reference date that
// bloom and march times are given in.
double sinceReferenceDate();
} // namespace Clock
