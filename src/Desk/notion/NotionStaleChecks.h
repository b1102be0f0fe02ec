#pragma once

#include "base/SelfTest.h"

namespace RestASelfTest {

// When opening the notch reads the Notion agenda again: three checks.
void notion(const SelfTest::Reporter& report);

} // namespace RestASelfTest
