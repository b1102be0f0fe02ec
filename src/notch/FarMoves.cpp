#include "notch/FarMoves.h"

namespace FarMoves {

QRectF nearZone(const QRectF& panel)
{
    return panel.adjusted(-nearMargin, -nearMargin, nearMargin, nearMargin);
}

bool isNear(const QRectF& panel, const QPointF& p)
{
    return nearZone(panel).contains(p);
}

bool drops(const Event& event, bool idle)
{
    return idle && event.move && !event.button && event.far && !event.open;
}

bool idleAfter(const Event& event)
{
    return event.move && !event.button && event.far && !event.open && !event.inFlight;
}

} // namespace FarMoves
