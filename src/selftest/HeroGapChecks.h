#pragma once

// The second half of row "gap" of the run order, checks 9 to 19: the
// travelling album art's slots, the peek banner's width, the throw of an open
// after a fast dart and the glide after a slow drift, the ambience's reset,
// the merging of light sweeps and the conductor's charging phase.
namespace SelfTest {
void heroGapChecks();
} // namespace SelfTest
