#pragma once

#include "base/SelfTest.h"

#include <QDateTime>

// The privacy group of the stage's self-test row: the pure privacy rules on
// fixed inputs. It touches no device, setting or pill.
namespace StageSelfTest {
void privacy(const SelfTest::Reporter& check, const QDateTime& now);
} // namespace StageSelfTest
