#pragma once

#include "notch/ShellGeometry.h"

#include <QPointF>
#include <QRect>
#include <QRectF>

#include <memory>
#include <optional>
#include <vector>

class QBrush;
class QPainter;

// Fills the notch's outline with the pixels QPainter::fillPath gives it,
// converting only the strips along its edges: what covers whole device
// pixels is rectangles, each straight side a column of pixels as much
// covered as the raster engine covers them, and the corners with the bent
// bottom edge pictures of the coverage the raster engine would give them,
// worked out from the same points it would take.
// The pieces meet on whole device pixels, so they tile without a seam.
namespace OutlineFill {

struct Piece
{
    enum class Kind { solid, side, picture };
    Kind kind = Kind::solid;
    QRect pixels;     // the device pixels it may touch, which no other piece touches
    int coverage = 0; // side: how much of each pixel the outline covers, of 255
    // picture: the outline's edge under the row its pixels start at, on the
    // device's pixels as the raster engine places them, from left to right
    std::shared_ptr<const std::vector<QPointF>> edge;
};

// The pieces for an outline painted through `device`; none when the device
// transform or the outline's size leaves no such cut (then the whole path is
// filled).
std::optional<std::vector<Piece>> pieces(const ShellGeometry& g, const QRectF& rect,
                                         const QTransform& device);

void fill(QPainter* painter, const ShellGeometry& g, const QRectF& rect, const QBrush& brush);

} // namespace OutlineFill
