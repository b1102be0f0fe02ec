#pragma once

#include "base/SelfTest.h"

// The check groups of the assistant tools: pure rules and request bodies, no
// network and no window.
namespace TovoActionsSelfTest {

// The write-proposal card: required fields, cost codes, the apply fields, a
// blanked amount and the verbs that cannot write.
void proposal(const SelfTest::Reporter& check);
// The ask body and the answer's language.
void ask(const SelfTest::Reporter& check);

// Row "Tovo actions" of the run order: its groups in their order.
void actionsStep();

} // namespace TovoActionsSelfTest
