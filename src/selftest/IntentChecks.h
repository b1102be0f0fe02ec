#pragma once

// The intent group (presses, latch, gestures, a side approach, the hit shape)
// and the approach group (the drawn outline under a lateral open and close).
namespace SelfTest {

void intentChecks();
void approachChecks();

} // namespace SelfTest
