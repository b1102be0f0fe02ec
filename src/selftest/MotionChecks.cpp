#include "selftest/MotionChecks.h"

#include "base/Format.h"
#include "base/SelfTest.h"
#include "notch/NotchMotion.h"
#include "selftest/EngineRig.h"
#include "ui/MT.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

namespace SelfTest {
namespace {

using Rig = EngineRig;

QString boolText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

// Every axis' velocity, read at the last step.
std::array<double, NotchMotion::axisCount> velocities(const NotchMotion& m)
{
    std::array<double, NotchMotion::axisCount> v{};
    for (int i = 0; i < NotchMotion::axisCount; ++i)
        v[i] = m.axis(NotchMotion::axes[i]).v;
    return v;
}

// Continuity covers the speed too: a close that drops an axis' velocity
// kinks its curve while each frame still moves it by little.
bool sameVelocities(const std::array<double, NotchMotion::axisCount>& before,
                    const std::array<double, NotchMotion::axisCount>& after)
{
    for (int i = 0; i < NotchMotion::axisCount; ++i)
        if (std::abs(after[i] - before[i]) > 1e-9 * std::max(1.0, std::abs(before[i])))
            return false;
    return true;
}

void reversedOpen()
{
    const double s = MT::slowmo();
    Rig rig(100);
    NotchMotion& m = *rig.motion;
    m.open(0, 0, 0, std::nullopt, NotchMotion::Order::drip);
    double prevPh = m.ph().x;
    double prevPw = m.pw().x;
    double largestJump = 0;
    double lowest = 0;
    double gap = std::numeric_limits<double>::quiet_NaN();
    bool reversed = false;
    bool velocityKept = false;
    for (int i = 0, n = stepsFor(2); i < n; ++i) {
        rig.step();
        const double ph = m.ph().x;
        const double pw = m.pw().x;
        if (!reversed && *rig.time - 100 >= 0.12 * s - 1e-9) {
            gap = ph - pw;
            const auto before = velocities(m);
            m.close(0, 0, std::nullopt);
            velocityKept = sameVelocities(before, velocities(m));
            reversed = true;
        }
        lowest = std::min({lowest, ph, pw});
        largestJump = std::max({largestJump, std::abs(ph - prevPh), std::abs(pw - prevPw)});
        prevPh = ph;
        prevPw = pw;
    }
    check(QStringLiteral("reverse at 120ms is continuous"), largestJump < 0.08 && velocityKept,
          Format::str("max |Δx| per 1/120s = %.4f", largestJump));
    check(QStringLiteral("height leads width at 120ms"), reversed && gap >= 0.08 && gap <= 0.3,
          Format::str("ph − pw = %+.3f", gap));
    check(QStringLiteral("reversed close never dents inward"), lowest >= -0.0005,
          Format::str("min = %.5f", lowest));
    check(QStringLiteral("settled motion pauses"), !m.active(),
          QStringLiteral("isMoving=") + boolText(m.active()));
}

void openFlickClose()
{
    Rig rig(0);
    NotchMotion& m = *rig.motion;
    m.open(0, 40, 0, std::nullopt, NotchMotion::Order::drip);
    int runs = 0;
    bool atRest = true; // the engine rested each time the callback ran
    m.onSettle.push_back([&] {
        ++runs;
        atRest = atRest && !m.active() && m.ph().x == 1 && m.ox().x == 0;
    });
    double peakPh = 0;
    double peakPw = 0;
    for (int i = 0, n = stepsFor(2.5); i < n; ++i) {
        rig.step();
        peakPh = std::max(peakPh, m.ph().x);
        peakPw = std::max(peakPw, m.pw().x);
    }
    const double perSide = (peakPw - 1) * 398 * 0.5;
    check(QStringLiteral("open peak ph in 1.03…1.10"), peakPh >= 1.03 && peakPh <= 1.1,
          Format::str("peak ph = %.4f", peakPh));
    check(QStringLiteral("width overshoots ≈ +15pt per side"), perSide >= 8 && perSide <= 24,
          Format::str("+%.1fpt per side", perSide));
    check(QStringLiteral("onSettle fires once at rest"),
          runs == 1 && atRest && !m.active() && m.ph().x == 1 && m.ox().x == 0,
          QStringLiteral("ran=") + boolText(runs > 0) + QStringLiteral(" ph=") +
              Format::shortest(m.ph().x) + QStringLiteral(" ox=") + Format::shortest(m.ox().x));

    m.retarget(NotchMotion::Key::stretch, 20, MT::stretch);
    for (int i = 0, n = stepsFor(0.3); i < n; ++i)
        rig.step();
    m.close(1, 0, std::nullopt);
    double lowest = 0;
    for (int i = 0, n = stepsFor(1.5); i < n; ++i) {
        rig.step();
        lowest = std::min({lowest, m.ph().x, m.pw().x});
    }
    check(QStringLiteral("flicked close never below -0.0005"), lowest >= -0.0005,
          Format::str("min = %.5f", lowest));
    check(QStringLiteral("closed motion pauses"), !m.active() && m.ph().x == 0,
          QStringLiteral("isMoving=") + boolText(m.active()) + QStringLiteral(" ph=") +
              Format::shortest(m.ph().x));
}

} // namespace

void motionChecks()
{
    reversedOpen();
    openFlickClose();
}

} // namespace SelfTest
