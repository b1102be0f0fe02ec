#pragma once

#include "base/SelfTest.h"

// The check groups of the assistant tools: pure rules and request bodies, no
// network and no window.
namespace TovoActionsSelfTest {

// How a slip's lines are read: dollars, pounds, trusted dates, the bank
// reference, the beneficiary, and the hold's full date.
void slip(const SelfTest::Reporter& check);
// The reply drafts' languages, and the figures that keep a draft from being
// typed in while the screen is shared.
void reply(const SelfTest::Reporter& check);
// The write-proposal card: required fields, cost codes, the apply fields, a
// blanked amount and the verbs that cannot write.
void proposal(const SelfTest::Reporter& check);
// The ask body and the answer's language.
void ask(const SelfTest::Reporter& check);

// Row "Tovo actions" of the run order: its groups in their order.
void actionsStep();

} // namespace TovoActionsSelfTest
