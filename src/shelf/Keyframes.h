#pragma once

#include <optional>
#include <variant>
#include <vector>

// Keyframe tracks of one value. Each keyframe takes the value from where the
// previous one left it, with the speed it had, to its own target in its own
// time. Pure: durations and springs are given in real seconds.
namespace Keyframes {

struct Linear
{
    double to = 0;
    double duration = 0;
};

// A cubic Hermite segment. Without a start velocity it carries the incoming
// speed on; without an end velocity it heads for the next keyframe's target
// (Catmull-Rom), or ends at rest when it is the last.
struct Cubic
{
    double to = 0;
    double duration = 0;
    std::optional<double> startVelocity;
    std::optional<double> endVelocity;
};

// A spring toward `to`, cut off after `duration`. The spring is given by its
// own duration (its response) and bounce (0 none, towards 1 more).
struct Spring
{
    double to = 0;
    double duration = 0;
    double springDuration = 0.5;
    double bounce = 0;
};

using Keyframe = std::variant<Linear, Cubic, Spring>;

struct Sample
{
    double value = 0;
    double velocity = 0; // per second
};

class Track
{
public:
    Track() = default;
    explicit Track(std::vector<Keyframe> keyframes);

    double duration() const;
    // At t seconds from the start, from `initial` at rest; past the end the
    // last value holds.
    Sample at(double initial, double t) const;

private:
    Sample segment(size_t i, const Sample& from, double tau) const;

    std::vector<Keyframe> m_keys;
};

} // namespace Keyframes
