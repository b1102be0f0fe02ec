#pragma once

namespace SelfTest {

// The spring engine through an open reversed at 120 ms and an open to rest, a
// flick and a close, on a test clock.
void motionChecks();

} // namespace SelfTest
