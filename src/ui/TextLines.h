#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

// One line of text drawn as QPainter::drawText(rect, flags, text) draws it,
// to the pixel, with its shaping and layout kept between paints: the cards,
// buttons and words of the open notch draw the same lines at every frame of
// a motion, and laying each out again cost more than drawing it.
namespace TextLines {

// In the painter's font and pen. Text that is not one plain left-to-right
// line, or flags beyond the alignment, go to QPainter::drawText itself.
void draw(QPainter* painter, const QRectF& rect, int flags, const QString& text);
// As QPainter::drawText(baseline, text) draws it.
void draw(QPainter* painter, const QPointF& baseline, const QString& text);
// Whether `text` is drawn from a kept layout rather than by the painter.
bool keeps(const QPainter* painter, const QString& text, int flags);

} // namespace TextLines
