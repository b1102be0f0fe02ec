#pragma once

#include "base/SelfTest.h"

// The lens: what the recogniser takes and ignores, the who route's encoding,
// the peek and card texts plain and veiled, and two look-ups over a recording
// transport. Then the hot-key table: each id runs its own action only.
namespace TovoFeatureSelfTest {

void lensChecks(const SelfTest::Reporter& check);
void hotkeyChecks(const SelfTest::Reporter& check);

} // namespace TovoFeatureSelfTest
