#pragma once

#include "base/SelfTest.h"

// The platform groups of the self-test: which screen carries the notch and
// where the panel sits, and the shell diagnosis with its repair log.
namespace PlatformSelfTest {
void placement(const SelfTest::Reporter& report);
void doctor(const SelfTest::Reporter& report);
// The editing key equivalents that work without a menu bar.
void keys(const SelfTest::Reporter& report);
// The self-test's step: the groups in their order.
void runStep();
} // namespace PlatformSelfTest
