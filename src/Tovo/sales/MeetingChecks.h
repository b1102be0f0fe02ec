#pragma once

#include "base/SelfTest.h"

// The calendar's buyer groups, which read the platform's name index and the
// meeting watch and so live beside them.
namespace CalendarSelfTest {

// The name index, ten meeting texts, an attendee and what the card says: thirteen checks.
void matchChecks(const SelfTest::Reporter& report);
// The buyer veil, the hot key, meeting pills, the soon window, the kept
// choices and a veiled pill's buyer: seven checks.
void ruleChecks(const SelfTest::Reporter& report);

} // namespace CalendarSelfTest
