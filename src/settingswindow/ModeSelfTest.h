#pragma once

#include "base/SelfTest.h"

// The self-test group of the two modes: the stored form of the mode, its
// rules, the plans of a change, the Settings doors of each mode and the mode
// texts. It drives only rules and constants: it starts or stops nothing,
// reads no window and changes no setting.
namespace ModeSelfTest {

// The fourteen checks in order; none stops the group.
void run(const SelfTest::Reporter& check);

} // namespace ModeSelfTest
