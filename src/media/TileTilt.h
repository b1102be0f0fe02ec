#pragma once

#include <QPointF>
#include <QRectF>

// How a tile leans toward the pointer over it, in degrees.
namespace TileTilt {

struct Angles
{
    double yaw = 0;   // about the vertical axis
    double pitch = 0; // about the horizontal axis
    bool operator==(const Angles&) const = default;
};

// The pointer's place in the tile, each axis -1…1 from the centre to an edge.
QPointF place(const QPointF& p, const QRectF& tile);
// The living controls: up to 9° of yaw and 7° of pitch by the distance from the centre.
Angles living(const QPointF& p, const QRectF& tile);
// The shelf tile: up to 6° about both axes toward the pointer.
Angles tile(const QPointF& p, const QRectF& tile);
// The tile's scale about its bottom edge: at least 1.04 while hovered, times
// 0.94 while lifted; under reduced motion only `mag`.
double scale(double mag, bool hovered, bool lifted, bool reduceMotion);

} // namespace TileTilt
