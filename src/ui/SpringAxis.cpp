#include "ui/SpringAxis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Offset from the target e(τ) and its derivative for a unit-mass oscillator that
// starts at e(0) = -d with e'(0) = u.
SpringAxis::Sample oscillator(const MT::Spring& spring, double d, double u, double tau)
{
    if (spring.response <= 0)
        return {0, 0};
    const double w = kTwoPi / spring.response;
    const double z = std::max(spring.dampingRatio, 0.0);
    const double a = -d;
    if (std::abs(z - 1) < 1e-9) {
        const double b = u + w * a;
        const double decay = std::exp(-w * tau);
        return {(a + b * tau) * decay, (b - w * (a + b * tau)) * decay};
    }
    if (z < 1) {
        const double wd = w * std::sqrt(1 - z * z);
        const double b = (u + z * w * a) / wd;
        const double decay = std::exp(-z * w * tau);
        const double cs = std::cos(wd * tau);
        const double sn = std::sin(wd * tau);
        const double e = decay * (a * cs + b * sn);
        const double de = decay * (-z * w * (a * cs + b * sn) + wd * (b * cs - a * sn));
        return {e, de};
    }
    const double root = std::sqrt(z * z - 1);
    const double r1 = -w * (z - root);
    const double r2 = -w * (z + root);
    const double c2 = (u - r1 * a) / (r2 - r1);
    const double c1 = a - c2;
    const double e1 = std::exp(r1 * tau);
    const double e2 = std::exp(r2 * tau);
    return {c1 * e1 + c2 * e2, r1 * c1 * e1 + r2 * c2 * e2};
}

} // namespace

SpringAxis::Rest SpringAxis::restFor(RestClass c)
{
    switch (c) {
    case RestClass::unit:
        return {0.0005, 0.01};
    case RestClass::point:
        return {0.1, 1.5};
    case RestClass::wobble:
        return {0.006, 0.1};
    case RestClass::spin:
        return {0.05, 0.5};
    }
    return {};
}

SpringAxis::Sample SpringAxis::eval(double t) const
{
    if (held)
        return {x, v};
    const double slow = MT::slowmo();
    const double tau = std::max((t - t0) / slow, 0.0);
    if (tau == 0)
        return {x0, mode.isDecay() ? v0 / slow : v0};
    if (mode.isDecay()) {
        if (mode.k <= 0)
            return {x0 + v0 * tau, v0 / slow};
        const double decay = std::exp(-mode.k * tau);
        return {x0 + (1 - decay) * v0 / mode.k, decay * v0 / slow};
    }
    const Sample e = oscillator(spring, target - x0, v0 * slow, tau);
    return {target + e.x, e.v / slow};
}

bool SpringAxis::settled() const
{
    if (held)
        return true;
    if (mode.isDecay())
        return MT::slowmo() * std::abs(v) < mode.stop;
    return std::abs(x - target) < eps.x && std::abs(v) < eps.v;
}
