#pragma once

namespace SelfTest {
// The Force Touch press: the progress curve, the press steps and the peek's spring back.
void forceChecks();
} // namespace SelfTest
