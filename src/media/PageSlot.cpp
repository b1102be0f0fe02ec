#include "media/PageSlot.h"

#include "ui/ViewKit.h"

#include <QGraphicsItem>

#include <algorithm>
#include <cmath>

namespace PageSlot {

Look look(double page, int index, bool rm)
{
    const double d = std::abs(page - index);
    Look l;
    if (d >= 0.999) {
        l.drawn = false;
        l.hits = false;
        return l;
    }
    l.hits = d < 0.5;
    if (rm) {
        l.opacity = 1 - d;
        return l;
    }
    l.blur = d < 0.001 ? 0 : 6 * d;
    l.scale = 1 - 0.06 * d;
    l.opacity = 1 - 0.7 * d;
    l.dx = (page - index) * -504;
    return l;
}

Effect effect(const Look& look)
{
    Effect e;
    e.anchor = {0.5, 0.5};
    e.scale = look.scale;
    e.offset = {look.dx, 0};
    e.blur = look.blur;
    e.opacity = look.opacity;
    return e;
}

void apply(QGraphicsItem* item, const QRectF& rect, const Look& look)
{
    item->setVisible(look.drawn);
    HitGate::set(item, look.hits);
    if (!look.drawn)
        return;
    effect(look).applyTo(item, rect);
}

QRectF rect(double notchH)
{
    const double top = notchH + 8;
    return {28, top, 520 - 56, std::max(0.0, 152 - 12 - top)};
}

} // namespace PageSlot
