#include "light/ChargeRules.h"

#include "base/Math.h"

#include <QPolygonF>

#include <algorithm>
#include <array>

namespace ChargeRules {

double wingVis(double a, double ph)
{
    return Math::clamp01((Math::clamp01(a) - 0.1) / 0.45) * (1 - Math::smoothstep(ph / 0.2));
}

QRectF boltBox(const BoltInput& in)
{
    const double w = in.notch.width();
    const double h = in.notch.height();
    const double a = std::clamp(in.a, 0.0, 1.0);
    const double span = w + 12 + (h + 14) * 2 * a + 18 * in.swell;
    const double side = h - 10; // the music wings' artwork square
    const QPointF centre(in.shellOffsetX + 320 - span / 2 + 14 + side / 2, 5 + side / 2);
    const double shown = std::max(side, 1.0);
    return {centre - QPointF(shown / 2, shown / 2), QSizeF(shown, shown)};
}

QPainterPath boltShape(const QRectF& r)
{
    static constexpr std::array<QPointF, 6> unit = {
        QPointF(0.62, 0), QPointF(0.08, 0.57), QPointF(0.46, 0.57),
        QPointF(0.36, 1), QPointF(0.92, 0.41), QPointF(0.54, 0.41),
    };
    QPolygonF polygon;
    for (const QPointF& p : unit)
        polygon << QPointF(r.left() + p.x() * r.width(), r.top() + p.y() * r.height());
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

} // namespace ChargeRules
