#pragma once

#include "base/SelfTest.h"

// The checks of the health chain and the deploy watch that the extras group
// runs, each section at its own place in the group's order.
namespace HealthChecks {

// The verdict sentence of three link sets.
void verdicts(const SelfTest::Reporter& report);
// Where changed paths land, what waits for Kesh, and a served commit that is
// no commit refused before git runs.
void deploy(const SelfTest::Reporter& report);

} // namespace HealthChecks
