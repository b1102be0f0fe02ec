#pragma once

#include "base/SelfTest.h"

// Row "more ideas" of the run order: the Desk's newer tools, each on its
// owner's rules with fixed fixtures.
namespace IdeasMoreSelfTest {

void run(const SelfTest::Reporter& report);

} // namespace IdeasMoreSelfTest
