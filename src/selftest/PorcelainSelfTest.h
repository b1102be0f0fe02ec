#pragma once

#include "base/SelfTest.h"

// The porcelain look's checks: the cut and the hanging body, the drop's tones,
// the Outfit faces and their weights, and a note on the look in force.
namespace PorcelainSelfTest {
void run(const SelfTest::Reporter& check);
// The self-test's step.
void runStep();
} // namespace PorcelainSelfTest
