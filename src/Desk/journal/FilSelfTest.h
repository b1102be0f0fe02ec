#pragma once

#include "base/SelfTest.h"

#include <QDateTime>

// The journal group of the stage's self-test row: the journal's rules and its
// seal on fixed inputs. It keeps no state and writes no file.
namespace StageSelfTest {
void fil(const SelfTest::Reporter& check, const QDateTime& now);
} // namespace StageSelfTest
