#pragma once

#include "base/SelfTest.h"

namespace IdeasMoreSelfTest {

// The choice of microphone.
void microphone(const SelfTest::Reporter& report);
// Mixing to one channel and the loudness in dB.
void mixing(const SelfTest::Reporter& report);

} // namespace IdeasMoreSelfTest
