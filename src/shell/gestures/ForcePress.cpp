#include "shell/gestures/ForcePress.h"

#include "base/Format.h"
#include "shell/gestures/GestureArbiter.h"

namespace ForcePress {

namespace {
constexpr double kLightTouch = 0.05; // pressure below it is no gesture
constexpr double kPromote = 0.28;    // seconds of stage 1 before tracking
} // namespace

ForceStep step(GestureArbiter& a, int state, const Sample& s)
{
    if (state == 2) {
        a.forceActive = false;
        a.forceTracking = false;
        if (s.stage <= 0) {
            a.pinned = false;
            a.pressStart.reset();
        }
        return ForceStep::ignore();
    }
    if (s.stage >= 2) {
        if (a.pinned)
            return ForceStep::ignore();
        a.forceActive = false;
        a.forceTracking = false;
        a.pinned = true;
        return ForceStep::pin();
    }
    if (s.stage == 1) {
        if (!a.pressStart)
            a.pressStart = s.t;
        if (!a.forceActive && !(s.pressure > kLightTouch))
            return ForceStep::ignore();
        a.forceActive = true;
        const double q = GestureArbiter::forceQ(s.pressure, 1, s.transition);
        a.lastQ = q;
        if (a.forceTracking || s.t - *a.pressStart >= kPromote || s.transition > 0) {
            a.forceTracking = true;
            return ForceStep::track(q);
        }
        return ForceStep::anticipate(q);
    }
    a.pinned = false;
    a.pressStart.reset();
    if (!a.forceActive)
        return ForceStep::ignore();
    const bool tracking = a.forceTracking;
    a.forceActive = false;
    a.forceTracking = false;
    return tracking ? ForceStep::release() : ForceStep::quiet();
}

QString text(const ForceStep& step)
{
    switch (step.kind) {
    case ForceStep::Kind::anticipate:
        return QStringLiteral("anticipate(") + Format::shortest(step.q) + u')';
    case ForceStep::Kind::track:
        return QStringLiteral("track(") + Format::shortest(step.q) + u')';
    case ForceStep::Kind::ignore:
        return QStringLiteral("ignore");
    case ForceStep::Kind::release:
        return QStringLiteral("release");
    case ForceStep::Kind::quiet:
        return QStringLiteral("quiet");
    case ForceStep::Kind::pin:
        return QStringLiteral("pin");
    }
    return {};
}

} // namespace ForcePress
