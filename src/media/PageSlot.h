#pragma once

#include "ui/Transitions.h"

#include <QRectF>

class QGraphicsItem;

// Places one page of the open panel by the motion engine's page axis.
namespace PageSlot {

struct Look
{
    bool drawn = true;
    double blur = 0;  // pt
    double scale = 1; // about the page's centre
    double opacity = 1;
    double dx = 0; // pt
    bool hits = true;
    bool operator==(const Look&) const = default;
};

Look look(double page, int index, bool reduceMotion);
// The look as a transition effect about the page's centre.
Effect effect(const Look& look);
// Applies the look to a page item whose own rectangle is `rect`.
void apply(QGraphicsItem* item, const QRectF& rect, const Look& look);
// The pages' rectangle in the open panel's 520 pt canvas, under a notch of
// height `notchH`.
QRectF rect(double notchH);

} // namespace PageSlot
