#pragma once

#include "base/SelfTest.h"

namespace IdeasMoreSelfTest {

// The nearby wire rules and drop zone: four checks on fixed fixtures.
void nearby(const SelfTest::Reporter& report);

} // namespace IdeasMoreSelfTest
