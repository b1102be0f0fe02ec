#pragma once

#include "notch/ShellGeometry.h"

#include <QPointF>
#include <QRect>
#include <QRectF>

#include <optional>
#include <span>
#include <vector>

class QBrush;
class QPainter;

// Fills the notch's outline with the pixels QPainter::fillPath gives it,
// converting only the strips along its edges: what covers whole device
// pixels is rectangles, each straight side a column of pixels as much
// covered as the raster engine covers them, and the corners with the bent
// bottom edge pictures of the coverage the raster engine would give them,
// worked out from the same points it would take, over the rows the edge
// crosses. The pieces meet on whole device pixels, so they tile without a
// seam. The pictures' pixels are kept from frame to frame, so a frame
// makes no image once it has painted one like it.
namespace OutlineFill {

struct Piece
{
    enum class Kind { solid, side, picture };
    Kind kind = Kind::solid;
    QRect pixels; // the device pixels it may touch, which no other piece touches
    // side: how much of each pixel of its column at `outer` the outline
    // covers, of 255; the few columns inside it, painted with it, are whole
    int coverage = 0;
    Qt::Edge outer = Qt::LeftEdge;
    // picture: where its edge lies among the cut's points
    qsizetype edgeFrom = 0;
    qsizetype edgeTo = 0;
};

struct Cut
{
    std::vector<Piece> pieces;
    // the pictures' edges: each the outline's edge under the row its
    // picture's pixels start at, on the device's pixels as the raster
    // engine places them, from left to right
    std::vector<QPointF> points;

    std::span<const QPointF> edge(const Piece& p) const
    {
        return std::span(points).subspan(size_t(p.edgeFrom), size_t(p.edgeTo - p.edgeFrom));
    }
};

// The pieces for an outline painted through `device`; none when the device
// transform or the outline's size leaves no such cut (then the whole path is
// filled).
std::optional<Cut> pieces(const ShellGeometry& g, const QRectF& rect, const QTransform& device);

void fill(QPainter* painter, const ShellGeometry& g, const QRectF& rect, const QBrush& brush);

} // namespace OutlineFill
