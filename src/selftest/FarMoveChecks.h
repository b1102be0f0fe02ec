#pragma once

#include "base/SelfTest.h"

namespace RestASelfTest {

// Which pointer moves are far from the notch, and which of them the
// controller drops without a full look: seven checks.
void farMoves(const SelfTest::Reporter& report);

} // namespace RestASelfTest
