#include "selftest/ForceChecks.h"

#include "base/Format.h"
#include "base/SelfTest.h"
#include "selftest/EngineRig.h"
#include "shell/gestures/ForcePress.h"
#include "shell/gestures/GestureArbiter.h"

#include <cmath>

namespace SelfTest {
namespace {

using ForcePress::Sample;

constexpr int kClosed = 0;
constexpr int kOpen = 2;

void curve()
{
    bool monotonic = true;
    bool curve = true;
    double last = -1;
    for (int i = 0; i <= 100; ++i) {
        const double p = i / 100.0;
        const double q = GestureArbiter::forceQ(p, 1, 0);
        if (q < last - 1e-12)
            monotonic = false;
        curve = curve && std::abs(q - std::pow(p, 0.7)) <= 1e-12;
        last = q;
    }
    const bool joins = GestureArbiter::forceQ(1, 1, 0) == 1 && GestureArbiter::forceQ(1, 2, 0) == 1;
    check(QStringLiteral("force: q = p^0.7 is monotonic and continuous into stage 2"),
          monotonic && curve && joins,
          Format::str("q(0.5) = %.3f, q(1) = q(stage 2) = 1", GestureArbiter::forceQ(0.5, 1, 0)));
}

void pressSteps()
{
    const double q = std::pow(0.3, 0.7);
    GestureArbiter press;
    const ForceStep begun = ForcePress::step(press, kClosed, {0.3, 1, 0, 0.0});
    const ForceStep held = ForcePress::step(press, kClosed, {0.3, 1, 0, 0.3});
    const ForceStep deep = ForcePress::step(press, kClosed, {1, 2, 0, 0.4});
    const ForceStep deepAgain = ForcePress::step(press, kClosed, {1, 2, 0, 0.45});
    GestureArbiter onOpen;
    const ForceStep open = ForcePress::step(onOpen, kOpen, {0.3, 1, 0, 0});
    const bool ok = begun == ForceStep::anticipate(q) && held == ForceStep::track(q) &&
                    deep == ForceStep::pin() && deepAgain == ForceStep::ignore() &&
                    open == ForceStep::ignore();
    check(QStringLiteral(
              "force: a press anticipates, a held one tracks, stage 2 pins once, open ignores"),
          ok,
          QStringList{ForcePress::text(begun), ForcePress::text(held), ForcePress::text(deep),
                      ForcePress::text(open)}
              .join(QStringLiteral(" → ")));
}

void click()
{
    GestureArbiter press;
    QStringList steps;
    bool ok = true;
    double t = 0;
    for (const double p : {0.45, 0.8, 0.3}) {
        const ForceStep s = ForcePress::step(press, kClosed, {p, 1, 0, t});
        ok = ok && s == ForceStep::anticipate(std::pow(p, 0.7));
        steps << ForcePress::text(s);
        t += 0.05;
    }
    const ForceStep lift = ForcePress::step(press, kClosed, {0, 0, 0, t});
    ok = ok && lift == ForceStep::quiet();
    steps << ForcePress::text(lift);

    // A steady hold anticipates, is promoted to tracking, and its lift draws the peek back.
    const double q = std::pow(0.4, 0.7);
    GestureArbiter hold;
    const ForceStep early = ForcePress::step(hold, kClosed, {0.4, 1, 0, 0});
    const ForceStep held = ForcePress::step(hold, kClosed, {0.4, 1, 0, 0.3});
    const ForceStep letGo = ForcePress::step(hold, kClosed, {0, 0, 0, 0.35});
    ok = ok && early == ForceStep::anticipate(q) && held == ForceStep::track(q) &&
         letGo == ForceStep::release();
    // A press already on its way to the deep click tracks from its first sample.
    GestureArbiter deep;
    const ForceStep heading = ForcePress::step(deep, kClosed, {0.5, 1, 0.2, 0});
    ok = ok && heading == ForceStep::track(GestureArbiter::forceQ(0.5, 1, 0.2));
    check(QStringLiteral(
              "force: a click never peeks (quiet release); a steady hold is promoted; heading deep "
              "tracks at once"),
          ok, QStringLiteral("click → ") + steps.join(QStringLiteral(", ")));
}

void release()
{
    EngineRig rig(0);
    NotchMotion& m = *rig.motion;
    m.set(NotchMotion::Key::pk, std::pow(0.4, 0.7), 0);
    m.retarget(NotchMotion::Key::pk, 0, MT::forceRelease);
    double lowest = 1;
    for (int i = 0, n = stepsFor(1.5); i < n; ++i) {
        rig.step();
        lowest = std::min(lowest, m.pk().x);
    }
    const double atRest = m.pk().x;
    check(QStringLiteral("force: stage-1 release springs pk → 0 (a little boing)"),
          atRest == 0 && !m.active() && lowest < 0,
          Format::str("pk at rest %.3f, undershoot %.3f (drawn clamped at 0)", atRest, lowest));
}

void lightTouch()
{
    // held at 0.03 past the promotion time, then lifted: never a step of ours
    GestureArbiter press;
    ForceStep shown = ForceStep::ignore();
    for (const double t : {0.0, 0.1, 0.2, 0.3}) {
        const ForceStep s = ForcePress::step(press, kClosed, {0.03, 1, 0, t});
        if (shown == ForceStep::ignore())
            shown = s;
    }
    const ForceStep lift = ForcePress::step(press, kClosed, {0, 0, 0, 0.35});
    if (shown == ForceStep::ignore())
        shown = lift;
    check(QStringLiteral("force: a light touch below 0.05 is not a gesture"),
          shown == ForceStep::ignore(), QStringLiteral("0.03 → ") + ForcePress::text(shown));
}

} // namespace

void forceChecks()
{
    curve();
    pressSteps();
    click();
    release();
    lightTouch();
}

} // namespace SelfTest
