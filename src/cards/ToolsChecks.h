#pragma once

#include "base/SelfTest.h"

namespace IdeasMoreSelfTest {

// The tools list holds the newer Desk tools and fits two rows of eight.
void tools(const SelfTest::Reporter& report);

} // namespace IdeasMoreSelfTest
