#include "media/TileTilt.h"

#include <algorithm>
#include <cmath>

namespace TileTilt {

QPointF place(const QPointF& p, const QRectF& tile)
{
    const auto axis = [](double at, double mid, double half) {
        return half > 0 ? std::clamp((at - mid) / half, -1.0, 1.0) : 0.0;
    };
    return {axis(p.x(), tile.center().x(), tile.width() / 2),
            axis(p.y(), tile.center().y(), tile.height() / 2)};
}

Angles living(const QPointF& p, const QRectF& tile)
{
    const QPointF uv = place(p, tile);
    return {.yaw = std::abs(uv.x()) * 9, .pitch = std::abs(uv.y()) * 7};
}

Angles tile(const QPointF& p, const QRectF& r)
{
    // the side under the pointer dips away from it
    const QPointF uv = place(p, r);
    return {.yaw = uv.x() * 6, .pitch = -uv.y() * 6};
}

double scale(double mag, bool hovered, bool lifted, bool reduceMotion)
{
    if (reduceMotion)
        return mag;
    const double s = hovered ? std::max(mag, 1.04) : mag;
    return lifted ? s * 0.94 : s;
}

} // namespace TileTilt
