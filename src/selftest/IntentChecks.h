#pragma once

#include <QRectF>

// The intent group (presses, latch, gestures, a side approach, the hit shape)
// and the approach group (the drawn outline under a lateral open and close).
namespace SelfTest {

void intentChecks();
void approachChecks();

// The live shape's hit rectangle in screen points (y down): `left` and
// `width` are the outline's left edge in the 640 pt panel and its width; a
// full shape takes clicks over its whole `height` and 6 pt below, otherwise
// only over the notch height. It reaches 6 pt above the top edge and 6 pt
// beyond each side.
QRectF liveShapeHit(double screenMidX, double top, double left, double width, double height,
                    double notchH, bool full);

} // namespace SelfTest
