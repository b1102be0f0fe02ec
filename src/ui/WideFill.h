#pragma once

#include <QBrush>
#include <QList>
#include <QPainterPath>

class QPainter;

// Fills a path whose long, nearly flat curves (the notch's bent bottom edge)
// would make the raster engine's scanline converter run out of room and start
// over several times: such a path is filled column by column of the device,
// each a few dozen pixels wide and cut on whole pixels so that the columns
// tile without a seam, and only where the painter may paint. Any other path
// is filled whole, as QPainter::fillPath does.
namespace WideFill {

// The part of `path` inside `rect`, each closed subpath cut on its own so
// that the fill rule still holds.
QPainterPath cut(const QPainterPath& path, const QRectF& rect);

// Whether the path has a curve long and bent enough to need the pieces.
bool needsSlices(const QPainterPath& path, const QTransform& device);

// `solid` holds rectangles the path fills whole, each from the top of the
// path down: the pieces under one are cut across below it, where little of
// the path is left to convert.
void fill(QPainter* painter, const QPainterPath& path, const QBrush& brush,
          const QList<QRectF>& solid = {});

} // namespace WideFill
