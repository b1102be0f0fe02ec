#include "shell/HoverCommit.h"

#include "base/Math.h"

#include <algorithm>
#include <cmath>

namespace HoverCommit {

double throwX(double speed)
{
    return Math::smoothstep((speed - 200) / 2200);
}

double side(const QPointF& approach)
{
    const double dx = approach.x();
    const double dy = approach.y();
    if (!(std::abs(dx) > 1.5 * std::abs(dy) && std::abs(dx) > 150))
        return 0;
    return dx > 0 ? 1 : -1;
}

NotchMotion::Order order(OpenKind kind, const QPointF& approach)
{
    switch (kind) {
    case OpenKind::push:
        return NotchMotion::Order::stretch;
    case OpenKind::click:
    case OpenKind::drag:
        return NotchMotion::Order::drip;
    case OpenKind::dwell: {
        const double up = -approach.y(); // screen y grows downwards
        const bool rising =
            up > std::abs(approach.x()) && std::hypot(approach.x(), approach.y()) > 150;
        return rising ? NotchMotion::Order::drip : NotchMotion::Order::stretch;
    }
    }
    return NotchMotion::Order::stretch;
}

bool fullscreenAllows(DisplayPrefs::FullscreenOpen preference, OpenKind kind)
{
    switch (preference) {
    case DisplayPrefs::FullscreenOpen::hover:
        return true;
    case DisplayPrefs::FullscreenOpen::push:
        return kind == OpenKind::push || kind == OpenKind::click;
    case DisplayPrefs::FullscreenOpen::hidden:
    case DisplayPrefs::FullscreenOpen::never:
        return kind == OpenKind::click;
    }
    return false;
}

bool send(double& sent, double target, double step)
{
    if (std::abs(target - sent) <= step && !(target == 0 && sent != 0))
        return false;
    sent = target;
    return true;
}

} // namespace HoverCommit
