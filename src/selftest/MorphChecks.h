#pragma once

// The first half of row "gap" of the run order, checks 1 to 8: the stretch
// morph of the open and close, the morph order chosen by the way the notch is
// opened, and the panel's content on its own clock leaving before the black
// shell, last in first out, never cut by the shell's edge.
namespace SelfTest {
void morphChecks();
} // namespace SelfTest
