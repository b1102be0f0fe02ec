#pragma once

#include <QPainterPath>
#include <QRect>
#include <QRectF>

#include <functional>
#include <vector>

class QPainter;
class QRegion;

// Qt's raster engine hands a translucent paint of 96 spans or more (a span
// a row for each rectangle of the clip it crosses) to its thread pool and
// waits for the threads. For the paints of an animated frame the hand-over
// costs more than the work it shares (thread switches each time), so the
// tall ones are painted in bands of fewer spans, which the engine keeps on
// the painting thread. Bands end on whole device pixel rows: the pixels are
// the same.
namespace Bands {

constexpr int kSpans = 90; // spans a band may hold

// The rows of `rect` in bands of at most kSpans spans under `clip` (device
// pixels; an empty clip clips nothing), top to bottom, for a paint that
// makes `perRow` spans of each row itself (smoothed edges make more), under
// a further smoothed clip whose outline is `edges` (device pixels). A row
// that alone holds more is a band of its own.
std::vector<QRect> split(const QRect& rect, const QRegion& clip, int perRow = 1,
                         const QPainterPath& edges = {});

// The bands of the device pixels `area` (in the painter's coordinates)
// reaches, for a paint under the painter's clips; none when the painter turns.
// A smoothed fill of `shape` (the painter's coordinates) adds the spans its
// own edges make.
std::vector<QRect> of(const QPainter* painter, const QRectF& area, int perRow,
                      const QPainterPath& shape = {});

// Calls `draw` once per band of the device pixels `area` (in the painter's
// coordinates) reaches, clipped to it; once, unclipped, when the area is
// low enough or the painter turns. A clip of the painter's own adds the
// spans its smoothed edges make, as `shape` does for a smoothed fill of it.
void paint(QPainter* painter, const QRectF& area, int perRow, const std::function<void()>& draw,
           const QPainterPath& shape = {});

// QPainter::drawRoundedRect and drawEllipse in bands: a smoothed edge makes a
// span of each pixel it passes through, so even a small pill under the
// moving outline's clip makes more spans than the engine keeps to itself.
void roundedRect(QPainter* painter, const QRectF& rect, double rx, double ry);
void ellipse(QPainter* painter, const QRectF& rect);

// The region the painter's device may be painted in, in device pixels.
QRegion allowed(const QPainter* painter);

} // namespace Bands
