#pragma once

#include "base/SelfTest.h"

#include <QDateTime>

// The Bluetooth group of the stage's self-test row: the earbud rules on fixed
// inputs and two fixture objects. It touches no device, profiler, calendar or pill.
namespace StageSelfTest {
void bluetooth(const SelfTest::Reporter& check, const QDateTime& now);
} // namespace StageSelfTest
