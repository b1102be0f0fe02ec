#include "shelf/Keyframes.h"

#include "ui/MT.h"
#include "ui/SpringAxis.h"

#include <algorithm>

namespace Keyframes {
namespace {

double durationOf(const Keyframe& k)
{
    return std::visit([](const auto& key) { return std::max(key.duration, 0.0); }, k);
}

double targetOf(const Keyframe& k)
{
    return std::visit([](const auto& key) { return key.to; }, k);
}

} // namespace

Track::Track(std::vector<Keyframe> keyframes)
    : m_keys(std::move(keyframes))
{}

double Track::duration() const
{
    double d = 0;
    for (const Keyframe& k : m_keys)
        d += durationOf(k);
    return d;
}

Sample Track::at(double initial, double t) const
{
    Sample s{initial, 0};
    double start = 0;
    for (size_t i = 0; i < m_keys.size(); ++i) {
        const double d = durationOf(m_keys[i]);
        if (t < start + d)
            return segment(i, s, std::max(t - start, 0.0));
        s = segment(i, s, d);
        start += d;
    }
    return {s.value, 0};
}

Sample Track::segment(size_t i, const Sample& from, double tau) const
{
    const Keyframe& key = m_keys[i];
    const double d = durationOf(key);
    if (const auto* k = std::get_if<Linear>(&key)) {
        if (d <= 0)
            return {k->to, 0};
        const double v = (k->to - from.value) / d;
        return {from.value + v * tau, v};
    }
    if (const auto* k = std::get_if<Cubic>(&key)) {
        double m1 = 0;
        if (k->endVelocity)
            m1 = *k->endVelocity;
        else if (i + 1 < m_keys.size())
            m1 = (targetOf(m_keys[i + 1]) - from.value) / (d + durationOf(m_keys[i + 1]));
        if (d <= 0)
            return {k->to, m1};
        const double m0 = k->startVelocity.value_or(from.velocity);
        const double p0 = from.value;
        const double p1 = k->to;
        const double s = tau / d;
        const double s2 = s * s;
        const double s3 = s2 * s;
        const double value = (2 * s3 - 3 * s2 + 1) * p0 + (s3 - 2 * s2 + s) * d * m0 +
                             (-2 * s3 + 3 * s2) * p1 + (s3 - s2) * d * m1;
        const double slope = (6 * s2 - 6 * s) * p0 + (3 * s2 - 4 * s + 1) * d * m0 +
                             (-6 * s2 + 6 * s) * p1 + (3 * s2 - 2 * s) * d * m1;
        return {value, slope / d};
    }
    const auto& k = std::get<Spring>(key);
    const double bounce = k.bounce;
    SpringAxis axis;
    axis.x = axis.x0 = from.value;
    axis.v = axis.v0 = from.velocity;
    axis.target = k.to;
    axis.t0 = 0;
    // the axis stretches its own time by the slow-motion factor; the track's
    // times are real ones already
    axis.spring = {k.springDuration / MT::slowmo(), bounce >= 0 ? 1 - bounce : 1 / (1 + bounce)};
    const SpringAxis::Sample e = axis.eval(tau);
    return {e.x, e.v};
}

} // namespace Keyframes
