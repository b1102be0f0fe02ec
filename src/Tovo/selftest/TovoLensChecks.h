#pragma once

#include "base/SelfTest.h"

#include <QString>

// The lens: what the recogniser takes and ignores, the who route's encoding,
// the peek and card texts plain and veiled, and two look-ups over a recording
// transport. Then the hot-key table: each id runs its own action only.
namespace TovoFeatureSelfTest {

void lensChecks(const SelfTest::Reporter& check);
void hotkeyChecks(const SelfTest::Reporter& check);

// The who fixture: "F27-C3" answered with Tarek Pseudo's one sale and his dossier.
QString whoJSON();

} // namespace TovoFeatureSelfTest
