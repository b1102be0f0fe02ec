#pragma once

#include "base/SelfTest.h"

#include <QDateTime>
#include <QString>

#include <functional>

// The stage's group of the self-test: its rules on a fixed clock and made-up
// items, and the gesture rule that hands a closed horizontal swipe to it.
namespace StageSelfTest {

// The name of the owner of a horizontal swipe on the closed notch, from the
// empty gesture context with these two facts set; the shell answers it.
using SwipeOwner = std::function<QString(bool stageBusy, bool hasTrack)>;

void stage(const SelfTest::Reporter& check, const QDateTime& now, const SwipeOwner& swipeOwner);

} // namespace StageSelfTest
