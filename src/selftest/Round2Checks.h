#pragma once

// Row "round two" of the run order: the jelly of a gulp and a heartbeat, the
// force release's boing, the arbiter's rules for resting fingers and a fresh
// hover open, the context menu's hold, the live hover tuning, the halo, the
// tab pill under Reduce Motion, the charge label, the equalizer's still bars
// and bar clock, the ink edge, the hold ring and the volume bulge.
namespace SelfTest {
void round2Checks();
} // namespace SelfTest
