#pragma once

#include "base/SelfTest.h"

#include <QTimeZone>

// Row "rest C" of the run order: the last rest group.
namespace RestCSelfTest {

void run(const SelfTest::Reporter& report);
// The weekly film's wake and the clipboard history, on the calendar `run` makes.
void wrapped(const SelfTest::Reporter& report, const QTimeZone& calendar);
void clipboard(const SelfTest::Reporter& report, const QTimeZone& calendar);

} // namespace RestCSelfTest
