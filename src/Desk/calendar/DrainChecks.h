#pragma once

#include "base/SelfTest.h"

#include <QTimeZone>

// The hourglass's wake plan: once per timed meeting, never a poll.
namespace ReposSelfTest {
void drain(const SelfTest::Reporter& report);
} // namespace ReposSelfTest

// The calendar's boundary wakes around one meeting, and what the hourglass
// sees at those stamps, on the run's calendar zone.
namespace RestCSelfTest {
void drain(const SelfTest::Reporter& report, const QTimeZone& calendar);
} // namespace RestCSelfTest
