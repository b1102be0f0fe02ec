#pragma once

#include "base/SelfTest.h"

// Row "more ideas" of the run order: the later Desk ideas, each on its
// owner's rules with fixed fixtures.
namespace IdeasMoreSelfTest {

void run(const SelfTest::Reporter& report);

} // namespace IdeasMoreSelfTest
