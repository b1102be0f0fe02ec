#pragma once

#include "base/SelfTest.h"

// Row "ideas" of the run order: the first Desk ideas, each on its owner's
// rules with fixed fixtures.
namespace IdeasSelfTest {

void run(const SelfTest::Reporter& report);

} // namespace IdeasSelfTest
