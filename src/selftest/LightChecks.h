#pragma once

// Row "light" of the run order: the rules behind the light effects: the
// progress rims and their clock, the conductor's phases, the battery's
// moments, the player's seeks and the clock's minute stamp.
namespace SelfTest {
void lightChecks();
} // namespace SelfTest
