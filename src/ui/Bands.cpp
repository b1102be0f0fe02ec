#include "ui/Bands.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

namespace Bands {

std::vector<QRect> split(const QRect& rect, const QRegion& clip, int perRow)
{
    std::vector<QRect> out;
    if (rect.isEmpty())
        return out;
    // spans in each row: the clip's rectangles that cross it within `rect`
    std::vector<int> spans(size_t(rect.height()), 1);
    if (!clip.isEmpty()) {
        std::fill(spans.begin(), spans.end(), 0);
        for (const QRect& r : clip) {
            const QRect in = r & rect;
            for (int y = in.top(); y <= in.bottom(); ++y)
                ++spans[size_t(y - rect.top())];
        }
    }
    int top = rect.top();
    int held = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const int row = spans[size_t(y - rect.top())] * perRow;
        if (held + row > kSpans && y > top) {
            out.emplace_back(rect.left(), top, rect.width(), y - top);
            top = y;
            held = 0;
        }
        held += row;
    }
    out.emplace_back(rect.left(), top, rect.width(), rect.bottom() + 1 - top);
    return out;
}

QRegion allowed(const QPainter* painter)
{
    return painter->paintEngine() ? painter->paintEngine()->systemClip() : QRegion();
}

void paint(QPainter* painter, const QRectF& area, int perRow, const std::function<void()>& draw)
{
    const QTransform device = painter->deviceTransform();
    const QRect pixels = device.mapRect(area).toAlignedRect();
    const int spans = perRow + (painter->hasClipping() ? 2 : 0);
    const std::vector<QRect> bands = device.type() > QTransform::TxScale
                                         ? std::vector<QRect>{}
                                         : split(pixels, allowed(painter), spans);
    if (bands.size() < 2) {
        draw();
        return;
    }
    const QTransform world = painter->worldTransform();
    for (const QRect& band : bands) {
        painter->save();
        // the clip in device pixels, then the painter's own coordinates back
        painter->setWorldTransform(QTransform());
        painter->setWorldTransform(painter->deviceTransform().inverted());
        painter->setClipRect(band, Qt::IntersectClip);
        painter->setWorldTransform(world);
        draw();
        painter->restore();
    }
}

} // namespace Bands
