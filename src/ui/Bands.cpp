#include "ui/Bands.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace Bands {

namespace {

// Spans that fall in one row between `left` and `right`.
struct Piece
{
    double left;
    double right;
    int spans;
};

// A smoothed edge makes a span of each pixel it passes through in part (a
// flat stretch of edge passes through as many as it runs across) and one of
// the run beside it. Calls `add(row, piece)` for the pieces of the edge from
// `a` to `b` in the rows of `rect`, none wider than a few pixels.
template <typename Add> void crossings(QPointF a, QPointF b, const QRect& rect, const Add& add)
{
    constexpr double kWidest = 16;
    if (a.y() > b.y())
        std::swap(a, b);
    if (std::max(a.x(), b.x()) < rect.left() - 1 || std::min(a.x(), b.x()) > rect.right() + 2)
        return;
    const int first = std::max(int(std::floor(a.y())), rect.top());
    const int last = std::min(int(std::floor(b.y())), rect.bottom());
    const double dy = b.y() - a.y();
    for (int y = first; y <= last; ++y) {
        const double from = dy > 0 ? std::max(0.0, (y - a.y()) / dy) : 0;
        const double to = dy > 0 ? std::min(1.0, (y + 1 - a.y()) / dy) : 1;
        const double x0 = a.x() + (b.x() - a.x()) * from;
        const double x1 = a.x() + (b.x() - a.x()) * to;
        const double left = std::min(x0, x1);
        const double across = std::max(x0, x1) - left;
        const int pieces = std::max(1, int(std::ceil(across / kWidest)));
        for (int i = 0; i < pieces; ++i) {
            const double l = left + across * i / pieces;
            const double r = left + across * (i + 1) / pieces;
            // the run beside the edge follows its last piece only
            add(y, Piece{l, r, int(std::ceil(r - l)) + (i + 1 == pieces ? 2 : 1)});
        }
    }
}

template <typename Add>
void edgePieces(const QList<QPolygonF>& outlines, const QRect& rect, const Add& add)
{
    for (const QPolygonF& outline : outlines) {
        for (qsizetype i = 1; i < outline.size(); ++i)
            crossings(outline[i - 1], outline[i], rect, add);
        // a fill closes every outline
        if (outline.size() > 2 && outline.front() != outline.back())
            crossings(outline.back(), outline.front(), rect, add);
    }
}

// Row `y` of `rect` cut into columns of at most kSpans spans where it can be.
void columns(std::vector<QRect>& out, const QRect& rect, int y, std::vector<Piece> pieces)
{
    std::sort(pieces.begin(), pieces.end(),
              [](const Piece& a, const Piece& b) { return a.left < b.left; });
    int from = rect.left();
    int held = 0;
    for (const Piece& piece : pieces) {
        const int cut = int(std::floor(piece.left));
        if (held + piece.spans > kSpans && cut > from && cut <= rect.right()) {
            out.emplace_back(from, y, cut - from, 1);
            from = cut;
            held = 0;
        }
        held += piece.spans;
    }
    out.emplace_back(from, y, rect.right() + 1 - from, 1);
}

} // namespace

std::vector<QRect> split(const QRect& rect, const QRegion& clip, int perRow,
                         const QPainterPath& edges)
{
    std::vector<QRect> out;
    if (rect.isEmpty())
        return out;
    // spans in each row: the clip's rectangles that cross it within `rect`
    std::vector<int> spans(size_t(rect.height()), perRow);
    if (!clip.isEmpty()) {
        std::fill(spans.begin(), spans.end(), 0);
        for (const QRect& r : clip) {
            const QRect in = r & rect;
            for (int y = in.top(); y <= in.bottom(); ++y)
                spans[size_t(y - rect.top())] += perRow;
        }
    }
    const QList<QPolygonF> outlines = edges.toSubpathPolygons();
    edgePieces(outlines, rect,
               [&](int y, const Piece& p) { spans[size_t(y - rect.top())] += p.spans; });
    // a row too full for a band of its own is cut across
    const auto full = [&](int y) {
        std::vector<Piece> pieces;
        if (clip.isEmpty())
            pieces.push_back({double(rect.left()), double(rect.right()), perRow});
        for (const QRect& r : clip)
            if (r.top() <= y && y <= r.bottom() && r.intersects(rect))
                pieces.push_back({double(r.left()), double(r.right()), perRow});
        edgePieces(outlines, QRect(rect.left(), y, rect.width(), 1),
                   [&](int, const Piece& p) { pieces.push_back(p); });
        columns(out, rect, y, std::move(pieces));
    };
    int top = rect.top();
    int held = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const int row = spans[size_t(y - rect.top())];
        if (held + row > kSpans && y > top) {
            out.emplace_back(rect.left(), top, rect.width(), y - top);
            top = y;
            held = 0;
        }
        if (row > kSpans) {
            full(y);
            top = y + 1;
            continue;
        }
        held += row;
    }
    if (top <= rect.bottom())
        out.emplace_back(rect.left(), top, rect.width(), rect.bottom() + 1 - top);
    return out;
}

QRegion allowed(const QPainter* painter)
{
    return painter->paintEngine() ? painter->paintEngine()->systemClip() : QRegion();
}

std::vector<QRect> of(const QPainter* painter, const QRectF& area, int perRow,
                      const QPainterPath& shape)
{
    const QTransform device = painter->deviceTransform();
    if (device.type() > QTransform::TxScale)
        return {};
    const QRect pixels = device.mapRect(area).toAlignedRect();
    QPainterPath edges = device.map(shape);
    if (painter->hasClipping())
        edges.addPath(device.map(painter->clipPath()));
    return split(pixels, allowed(painter), perRow, edges);
}

void paint(QPainter* painter, const QRectF& area, int perRow, const std::function<void()>& draw,
           const QPainterPath& shape)
{
    const std::vector<QRect> bands = of(painter, area, perRow, shape);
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

void roundedRect(QPainter* painter, const QRectF& rect, double rx, double ry)
{
    QPainterPath shape;
    shape.addRoundedRect(rect, rx, ry);
    paint(
        painter, rect, 1, [&] { painter->drawRoundedRect(rect, rx, ry); }, shape);
}

void ellipse(QPainter* painter, const QRectF& rect)
{
    QPainterPath shape;
    shape.addEllipse(rect);
    paint(
        painter, rect, 1, [&] { painter->drawEllipse(rect); }, shape);
}

} // namespace Bands
