#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The geometry of the charging visuals in the closed notch's wings: how
// visible the wings are, where the bolt sits and its outline.
namespace ChargeRules {

// The closed wings' visibility, 0…1, from the wings' spread `a` and the
// panel's height `ph`: seen from 10 % of the spread, whole from 55 %, gone
// over the first fifth of the panel's opening.
double wingVis(double a, double ph);

struct BoltInput
{
    QSizeF notch; // W × H, pt
    double a = 0; // the wings' spread
    double swell = 0;
    double shellOffsetX = 0; // the shell's offset from the notch centre
};
// The left wing's square, in the 640 pt panel; never smaller than 1 × 1.
QRectF boltBox(const BoltInput& in);

// The bolt, a closed polygon in `rect`.
QPainterPath boltShape(const QRectF& rect);

} // namespace ChargeRules
