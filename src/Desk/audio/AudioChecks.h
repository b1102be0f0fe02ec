#pragma once

#include "base/SelfTest.h"

namespace IdeasMoreSelfTest {

// The choice of microphone.
void microphone(const SelfTest::Reporter& report);
// The house sounds named by labels, and their gate.
void houseSounds(const SelfTest::Reporter& report);
// The classifier's vocabulary names each of the four house sounds.
void classifierLabels(const SelfTest::Reporter& report);
// Nods, shakes and a look at the keyboard.
void nods(const SelfTest::Reporter& report);
// Only an actionable pill arms the head.
void headAnswers(const SelfTest::Reporter& report);
// Hold music, then a voice.
void holdMusic(const SelfTest::Reporter& report);
// Mixing to one channel and the loudness in dB.
void mixing(const SelfTest::Reporter& report);

} // namespace IdeasMoreSelfTest
