#include "shelf/WindowStashRules.h"

#include <algorithm>
#include <cmath>

namespace WindowStashRules {

double barHeight(const QRectF& geometry, const QRectF& available)
{
    return std::max(0.0, available.top() - geometry.top());
}

QPointF pressOrigin(const QPointF& seen, const QPointF& pressedAt, const QPointF& pointerNow)
{
    return seen - (pointerNow - pressedAt);
}

bool inDropZone(const QPointF& release, const Screen& screen)
{
    const double band = std::max(screen.bar, kMinBand);
    const double top = screen.frame.top();
    return release.y() >= top && release.y() <= top + band + kBandMargin &&
           std::abs(release.x() - screen.frame.center().x()) <= kHalfWidth;
}

bool dragged(const QPointF& from, const QPointF& to)
{
    const QPointF d = to - from;
    return std::hypot(d.x(), d.y()) > kMinTravel;
}

bool reachedBar(double windowTop, const Screen& screen)
{
    return windowTop <= screen.frame.top() + screen.bar + kTopSlack;
}

bool kept(const QPointF& seen, const QPointF& now, const Screen& screen)
{
    return dragged(seen, now) && reachedBar(now.y(), screen);
}

} // namespace WindowStashRules
