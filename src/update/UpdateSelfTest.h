#pragma once

#include "base/SelfTest.h"

// The updater's rules on fixed inputs: no network, no disk.
namespace UpdateSelfTest {

void run(const SelfTest::Reporter& check);

} // namespace UpdateSelfTest
