#pragma once

// Rows "aura" and "shader" of the run order: the glow's frame, spill and
// opacity ceiling, the bloom's reveal, the conductor's rule for the aura and
// spectrum; the shader switch and its fallbacks, and the noise the light is
// rounded through.
namespace SelfTest {
void auraChecks();
void shaderChecks();
} // namespace SelfTest
