#include "Desk/audio/HeadRules.h"

#include <algorithm>
#include <cmath>

namespace HeadRules {
namespace {

constexpr double kSpan = 1.6;       // s of samples a gesture is read from
constexpr double kThreshold = 0.12; // rad of one swing

HeadAttitude conjugate(const HeadAttitude& q)
{
    return {q.w, -q.x, -q.y, -q.z};
}

// The Hamilton product a·b.
HeadAttitude times(const HeadAttitude& a, const HeadAttitude& b)
{
    return {
        a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
        a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
        a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
        a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
    };
}

} // namespace

Angles relative(const HeadAttitude& reference, const HeadAttitude& reading)
{
    const HeadAttitude r = times(conjugate(reference), reading);
    const double sinPitch = std::clamp(2 * (r.w * r.x + r.y * r.z), -1.0, 1.0);
    return {
        .pitch = std::asin(sinPitch),
        .yaw = std::atan2(2 * (r.w * r.z - r.x * r.y), 1 - 2 * (r.x * r.x + r.z * r.z)),
    };
}

int swings(const std::vector<double>& values, double threshold)
{
    if (values.size() < 2)
        return 0;
    enum class Dir { none, up, down };
    Dir dir = Dir::none;
    const double first = values.front();
    double extreme = first;
    int count = 0;
    for (std::size_t i = 1; i < values.size(); ++i) {
        const double v = values[i];
        switch (dir) {
        case Dir::none:
            if (v - first >= threshold) {
                ++count, dir = Dir::up, extreme = v;
            } else if (first - v >= threshold) {
                ++count, dir = Dir::down, extreme = v;
            }
            break;
        case Dir::up:
            if (v > extreme) {
                extreme = v;
            } else if (extreme - v >= threshold) {
                ++count, dir = Dir::down, extreme = v;
            }
            break;
        case Dir::down:
            if (v < extreme) {
                extreme = v;
            } else if (v - extreme >= threshold) {
                ++count, dir = Dir::up, extreme = v;
            }
            break;
        }
    }
    return count;
}

std::optional<HeadGesture> gesture(const std::vector<HeadSample>& samples)
{
    if (samples.empty())
        return std::nullopt;
    const double last = samples.back().t;
    std::vector<double> pitch;
    std::vector<double> yaw;
    for (const HeadSample& s : samples) {
        if (last - s.t > kSpan)
            continue;
        pitch.push_back(s.pitch);
        yaw.push_back(s.yaw);
    }
    const int p = swings(pitch, kThreshold);
    const int y = swings(yaw, kThreshold);
    if (p >= 3 && y <= 1)
        return HeadGesture::yes;
    if (p < 2 && y > 2)
        return HeadGesture::no;
    return std::nullopt;
}

} // namespace HeadRules
