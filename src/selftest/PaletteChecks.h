#pragma once

// Row "palette" of the run order: the palettes taken from the demo covers.
namespace SelfTest {
void paletteChecks();
} // namespace SelfTest
