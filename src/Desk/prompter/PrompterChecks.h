#pragma once

#include "base/SelfTest.h"

namespace IdeasMoreSelfTest {

// The prompter's rules: the script's keys, the place after heard words, the
// line breaking and the folding of spoken words.
void prompter(const SelfTest::Reporter& report);

} // namespace IdeasMoreSelfTest
