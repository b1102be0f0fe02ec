#pragma once

#include "base/SelfTest.h"

// Row "rest C" of the run order: the last rest group.
namespace RestCSelfTest {

void run(const SelfTest::Reporter& report);

} // namespace RestCSelfTest
