#pragma once

#include "base/SelfTest.h"

namespace IdeasMoreSelfTest {

// The talk share: each side counted apart, said over 70 % after 3 min.
void talk(const SelfTest::Reporter& report);
// The user's name heard one letter off, never a look-alike.
void names(const SelfTest::Reporter& report);
// The promises and requests of a call, by whom.
void todos(const SelfTest::Reporter& report);

} // namespace IdeasMoreSelfTest
