#pragma once

// Row "round three" of the run order: the frame timer's rest after the shape
// goes still, the close gulp's timing, rail grabs and catches that keep the
// drawn height, caught axes settling, a system-cancelled swipe, a finger-up
// on the shelf grid, the artwork swap's cover, the hero's gap to its title,
// the interior and aura bakes off the main thread and the volume's one tick.
namespace SelfTest {
void round3Checks();
} // namespace SelfTest
