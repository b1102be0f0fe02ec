#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

// Pieces of paths by fraction of their length, as the progress rims draw and
// hit them. A path is taken as its first subpath, curves flattened.
namespace RimPaths {

// The part between the fractions `from` and `to` of the length (0…1).
QPainterPath trimmed(const QPainterPath& path, double from, double to);
// The end point of the trim from 0 to `to`; none for an empty path.
std::optional<QPointF> endPoint(const QPainterPath& path, double to);
// A rounded rectangle that starts at 12 o'clock and runs clockwise on screen.
QPainterPath ring(const QRectF& rect, double radius);
// 97 points along the path, at every 96th of its length.
std::vector<QPointF> sample(const QPainterPath& path);
// The fraction along the samples nearest to `point`: the first on a tie, 0
// with fewer than two samples.
double nearest(const QPointF& point, const std::vector<QPointF>& samples);
// Where a drag on the path may start: the path stroked 14 pt wide.
QPainterPath hitShape(const QPainterPath& path);

} // namespace RimPaths
