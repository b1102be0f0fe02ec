#include "selftest/StageStep.h"

#include "Desk/journal/FilSelfTest.h"
#include "base/SelfTest.h"
#include "pills/StageSelfTest.h"
#include "privacy/BluetoothSelfTest.h"
#include "privacy/PrivacySelfTest.h"
#include "shell/gestures/GestureArbiter.h"

namespace SelfTest {
namespace {

constexpr double kSample = 0.008; // s between trackpad samples

// A horizontal swipe across the middle of the closed notch, as the arbiter
// gets it, from the empty context with the two facts set.
QString swipeOwner(bool stageBusy, bool hasTrack)
{
    GestureContext context;
    context.stageBusy = stageBusy;
    context.hasTrack = hasTrack;
    GestureArbiter arbiter;
    ScrollSample s{.phase = GesturePhase::mayBegin, .precise = true, .location = {320, 16}};
    arbiter.scroll(s, context);
    s.dx = 5;
    for (int i = 1; i <= 8; ++i) {
        s.phase = i == 1 ? GesturePhase::began : GesturePhase::changed;
        s.t = i * kSample;
        arbiter.scroll(s, context);
    }
    s.phase = GesturePhase::ended;
    s.dx = 0;
    s.t = 9 * kSample;
    arbiter.scroll(s, context);
    return toRaw(arbiter.owner);
}

} // namespace

void stageStep()
{
    const QDateTime now = fixedInstant();
    // the Bluetooth group comes after privacy and the journal group last,
    // each with its own feature
    StageSelfTest::privacy(reporter(), now);
    StageSelfTest::bluetooth(reporter(), now);
    StageSelfTest::stage(reporter(), now, swipeOwner);
    StageSelfTest::fil(reporter(), now);
}

} // namespace SelfTest
