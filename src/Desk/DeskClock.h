#pragma once

// The time rules of meetings. Only the phase of a meeting lives here so far.
namespace DeskClock {

// Where a meeting stands against its start and end.
enum class Phase {
    later,    // more than 10 minutes before the start
    upcoming, // from 10 minutes before the start
    starting, // from 2 minutes before the start
    now,      // from the start until the end
    over,     // from the end
};

} // namespace DeskClock
