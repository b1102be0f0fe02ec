#pragma once

#include "base/SelfTest.h"

// Row "extras" of the run order: rules of features without a group of their own.
namespace ExtrasSelfTest {

void run(const SelfTest::Reporter& report);

} // namespace ExtrasSelfTest
