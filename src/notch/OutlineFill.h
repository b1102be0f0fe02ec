#pragma once

#include "notch/ShellGeometry.h"

#include <QPainterPath>
#include <QRect>
#include <QRectF>

#include <optional>
#include <vector>

class QBrush;
class QPainter;

// Fills the notch's outline with the pixels QPainter::fillPath gives it,
// converting only the strips along its edges: what covers whole device
// pixels is one rectangle, each straight side a column of pixels as much
// covered as the raster engine covers them, and only the top corners, and
// the bottom corners with the bottom edge in columns, are paths. The pieces meet
// on whole device pixels, so they tile without a seam, and cut no curve of
// LiquidNotch::path(), so each is smoothed as in the whole fill.
namespace OutlineFill {

struct Piece
{
    enum class Kind { solid, side, curve };
    Kind kind = Kind::solid;
    QRect pixels;      // the device pixels it may touch, which no other piece touches
    QRectF rect;       // solid and side: the rectangle, in the painter's coordinates
    int coverage = 0;  // side: how much of each pixel the outline covers, of 255
    QPainterPath path; // curve
};

// The pieces for an outline painted through `device`; none when the device
// transform or the outline's size leaves no such cut (then the whole path is
// filled).
std::optional<std::vector<Piece>> pieces(const ShellGeometry& g, const QRectF& rect,
                                         const QTransform& device);

void fill(QPainter* painter, const ShellGeometry& g, const QRectF& rect, const QBrush& brush);

} // namespace OutlineFill
