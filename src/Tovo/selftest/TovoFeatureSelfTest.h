#pragma once

#include "base/SelfTest.h"

#include <QDateTime>
#include <QString>

// The check groups of the platform's features: the real live feed, hub and
// client over a recording transport, never a network.
namespace TovoFeatureSelfTest {

// The live loop: ETag, 304, replies after a changed pulse, the silent
// baseline, one pill per new message, a 401, an older server, a handled id.
void liveChecks(const SelfTest::Reporter& check);

// The replies fixture: two open messages whose windows end 23 h and 1.5 h after `now`.
QString repliesJSON(const QDateTime& now);
// The pulse fixture of the live and ears groups.
QString pulseJSON();

// Row "Tovo features" of the run order: its groups in their order.
void featuresStep();

} // namespace TovoFeatureSelfTest
