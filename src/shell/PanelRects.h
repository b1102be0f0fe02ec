#pragma once

#include <QRect>
#include <QRectF>
#include <QSizeF>

// The rectangles of the notch panel that take the pointer, in screen points
// with y growing downwards. Pure: the controller feeds them from the motion.
namespace PanelRects {

// The open panel's size from the short card (0 deck … 1 short card), the
// deck's extra half-width and the tall detent, for one set of axis values.
QSizeF openSize(double shortCard, double wide, double notchH);

// The size covering both the current values and the targets of a change,
// grown by the tall detent and scaled down under the porcelain look.
QSizeF panelSize(const QSizeF& current, const QSizeF& target, double tall, bool porcelain);

// The rectangle that takes the pointer for an outline of `width` × `height`
// whose left edge is `left` in the 640 pt panel. A full shape takes its whole
// height and 6 pt below; otherwise only the notch's height. 6 pt wider on
// each side, reaching 6 pt above the top edge.
QRectF liveShapeHit(double screenMidX, double top, double left, double width, double height,
                    double notchH, bool full);

// The part of the panel the window covers where the window itself is what
// takes the pointer (panel coordinates). It grows at once to take in what is
// wanted, before the shape grows into it, and comes down to what is wanted
// only once the motion rests, so that no frame of an animation resizes it.
QRect nextCover(const QRect& current, const QRect& wanted, bool resting);

} // namespace PanelRects
