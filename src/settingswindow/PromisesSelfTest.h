#pragma once

#include "base/SelfTest.h"

// The self-test group of what the texts promise against what the rules do:
// numbers read the way the Numbers tool says, the call names taken from the
// user, the settings pages' sample pills, the All card during a call, the
// meeting line, the Calendar window's explanation and the guest Wi-Fi Save.
// Pure computations; it reads the user's full name and the time.
namespace PromisesSelfTest {
// The ten checks in order; none stops the group.
void run(const SelfTest::Reporter& check);
} // namespace PromisesSelfTest
