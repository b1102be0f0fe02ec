#pragma once

// Row "lens": what the copy lens shows of a finished translation, what the
// veil takes off the band, and how long the veil is watched.
namespace SelfTest {

void lensStepChecks();

} // namespace SelfTest
