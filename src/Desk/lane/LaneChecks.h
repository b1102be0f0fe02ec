#pragma once

#include "base/SelfTest.h"

#include <QDateTime>

// The AI lane's checks that the extras group runs at its place, on the
// group's clock: the hooks block, one session through its hook files, the
// hook file's decoding, and how missions are announced and named.
namespace LaneChecks {

void run(const QDateTime& now, const SelfTest::Reporter& report);

} // namespace LaneChecks
