#pragma once

#include "base/SelfTest.h"

#include <QDateTime>

// The platform groups of the self-test: which screen carries the notch and
// where the panel sits, and the shell diagnosis with its repair log.
namespace PlatformSelfTest {
void placement(const SelfTest::Reporter& report);
void doctor(const SelfTest::Reporter& report);
// Which veil reasons the hot key lifts, the agent veil's window, and an
// outside reason lifted on the application's own veil (left as found).
void veil(const SelfTest::Reporter& report, const QDateTime& now);
// The editing key equivalents that work without a menu bar.
void keys(const SelfTest::Reporter& report);
// The Desk widgets' rules (timers, notes versions, to-dos, Shortcuts
// favourites) and the About page's summary of a run.
void widgets(const SelfTest::Reporter& report, const QDateTime& now);
// The self-test's step: the groups in their order.
void runStep();
} // namespace PlatformSelfTest
