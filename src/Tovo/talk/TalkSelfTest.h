#pragma once

#include "base/SelfTest.h"

namespace TovoActionsSelfTest {

// The voice talk: the spoken line, its sentences and length, the refusals and
// the spoken flag of the ask body.
void talk(const SelfTest::Reporter& check);

// Row "Tovo actions" of the run order with the talk group last.
void actionsStepWithTalk();

} // namespace TovoActionsSelfTest
