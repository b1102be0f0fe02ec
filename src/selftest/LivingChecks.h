#pragma once

// Rows "living" and "spectrum" of the run order: the living tiles' tilt and
// the swollen shape an open starts from; the simulated spectrum's groove,
// attack, pause, kick and baked loops.
namespace SelfTest {
void livingChecks();
void spectrumChecks();
} // namespace SelfTest
