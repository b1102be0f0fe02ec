#pragma once

#include "base/SelfTest.h"

// Which events the lines of a photo give: six checks on fixed texts, read in
// this computer's calendar.
namespace PhotoEventsSelfTest {
void run(const SelfTest::Reporter& check);
} // namespace PhotoEventsSelfTest
