#include "notch/OutlineFill.h"

#include "notch/LiquidNotch.h"
#include "ui/WideFill.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace OutlineFill {

namespace {

constexpr double kSnap = 1e-6; // device pixels within which a coordinate counts as whole
constexpr int kColumn =
    160; // device pixels: wider, a row's cells overflow the converter's first pool

int down(double v)
{
    return int(std::floor(v + kSnap));
}

int up(double v)
{
    return int(std::ceil(v - kSnap));
}

// The pixels from x0 up to x1 and from y0 up to y1, the ends left out.
QRect span(int x0, int y0, int x1, int y1)
{
    return {x0, y0, x1 - x0, y1 - y0};
}

// A device transform that only scales and shifts, each way.
struct Device
{
    QTransform d;

    double x(double v) const { return d.m11() * v + d.dx(); }
    double y(double v) const { return d.m22() * v + d.dy(); }
    double backX(int px) const { return (px - d.dx()) / d.m11(); }
    double backY(int py) const { return (py - d.dy()) / d.m22(); }
    QRectF back(const QRect& r) const
    {
        return {QPointF(backX(r.left()), backY(r.top())),
                QPointF(backX(r.right() + 1), backY(r.bottom() + 1))};
    }
};

} // namespace

std::optional<std::vector<Piece>> pieces(const ShellGeometry& g, const QRectF& rect,
                                         const QTransform& device)
{
    if (device.type() > QTransform::TxScale || device.m11() <= 0 || device.m22() <= 0)
        return std::nullopt;
    const Device d{device};
    const QRectF b = LiquidNotch::box(g, rect);
    const double t = g.topRadius;
    const double br = LiquidNotch::effectiveBottomRadius(g, b);
    const double left = b.left() + t; // the sides
    const double right = b.right() - t;
    // the top edge on whole pixels, else its row would need a smoothed edge too
    const double top = d.y(b.top());
    if (std::abs(top - std::round(top)) > kSnap)
        return std::nullopt;
    // Rows: the top edge, the feet of the top corners, where the bottom
    // corners or a bottom edge bent upward begin, and the lowest reach.
    const int y0 = int(std::lround(top));
    const int foot = up(d.y(b.top() + t));
    const int waist = down(d.y(std::min(b.bottom() - br, b.bottom() + std::min(g.belly, 0.0))));
    const int bottom = up(d.y(LiquidNotch::reach(g, rect).bottom()));
    // Columns: the outer ends of the top corners, and each side's pixel.
    const int outerL = down(d.x(b.left()));
    const int sideL0 = down(d.x(left));
    const int sideL1 = up(d.x(left));
    const int sideR0 = down(d.x(right));
    const int sideR1 = up(d.x(right));
    const int outerR = up(d.x(b.right()));
    // too small for the top corners to keep clear of each other and of the bottom
    if (y0 >= foot || foot > waist || sideL1 > sideR0)
        return std::nullopt;
    std::vector<Piece> out;
    const auto add = [&out](Piece p) {
        if (!p.pixels.isEmpty())
            out.push_back(std::move(p));
    };
    const QRect middle = span(sideL1, y0, sideR0, waist);
    add({.kind = Piece::Kind::solid, .pixels = middle, .rect = d.back(middle)});
    // each top corner, out to the pixels' edge inside it
    add({.kind = Piece::Kind::curve,
         .pixels = span(outerL, y0, sideL1, foot),
         .path = LiquidNotch::shoulder(g, rect, Qt::LeftEdge, d.backX(sideL1), d.backY(foot))});
    add({.kind = Piece::Kind::curve,
         .pixels = span(sideR0, y0, outerR, foot),
         .path = LiquidNotch::shoulder(g, rect, Qt::RightEdge, d.backX(sideR0), d.backY(foot))});
    // Each side below it, one column of pixels all as much covered: the
    // converter places the side on 1/64 pixel and counts 256 to a pixel.
    const auto covered = [](double x, int pixel) {
        return int(std::lround(std::round(x * 64) * 4)) - 256 * pixel;
    };
    const QRect sideL = span(sideL0, foot, sideL1, waist);
    add({.kind = Piece::Kind::side,
         .pixels = sideL,
         .rect = d.back(sideL),
         .coverage = std::min(255, 256 - covered(d.x(left), sideL0))});
    const QRect sideR = span(sideR0, foot, sideR1, waist);
    add({.kind = Piece::Kind::side,
         .pixels = sideR,
         .rect = d.back(sideR),
         .coverage = std::min(255, covered(d.x(right), sideR0))});
    // The bottom in columns a few dozen pixels wide (a long bent curve
    // makes the raster engine's converter run out of room and start over,
    // many times), cut where the pieces of a bent bottom edge meet on whole
    // pixels: on all of them unless the outline is squeezed sideways.
    struct Cut
    {
        int pixel;
        double x; // in the painter's coordinates
    };
    std::vector<Cut> cuts{{sideL0, -qInf()}};
    if (const std::optional<LiquidNotch::Belly> belly = LiquidNotch::belly(g, rect)) {
        std::vector<Cut> meets;
        for (const double u : belly->meets()) {
            const double x = belly->at(u).x();
            // the converter places points on 1/64 pixel
            if (const double px = d.x(x); std::abs(px - std::round(px)) < 1.0 / 256)
                meets.push_back({int(std::lround(px)), x});
        }
        meets.push_back({sideR1, qInf()});
        for (size_t k = 0; k + 1 < meets.size(); ++k)
            if (meets[k + 1].pixel - cuts.back().pixel > kColumn &&
                meets[k].pixel > cuts.back().pixel)
                cuts.push_back(meets[k]);
    }
    cuts.push_back({sideR1, qInf()});
    for (size_t i = 0; i + 1 < cuts.size(); ++i)
        add({.kind = Piece::Kind::curve,
             .pixels = span(cuts[i].pixel, waist, cuts[i + 1].pixel, bottom),
             .path = LiquidNotch::below(g, rect, d.backY(waist), cuts[i].x, cuts[i + 1].x)});
    return out;
}

void fill(QPainter* painter, const ShellGeometry& g, const QRectF& rect, const QBrush& brush)
{
    // the sides' columns hold for one opaque colour only
    const bool plain = brush.style() == Qt::SolidPattern && brush.isOpaque();
    const std::optional<std::vector<Piece>> cut =
        plain && painter->testRenderHint(QPainter::Antialiasing)
            ? pieces(g, rect, painter->deviceTransform())
            : std::nullopt;
    if (!cut) {
        const QList<QRectF> cores = LiquidNotch::cores(g, rect);
        WideFill::fill(painter, LiquidNotch{g}.path(rect), brush, {cores.front(), cores.back()});
        return;
    }
    // only the pieces the painter may paint in
    const QRegion allowed =
        painter->paintEngine() ? painter->paintEngine()->systemClip() : QRegion();
    painter->save();
    for (const Piece& p : *cut) {
        if (!allowed.isEmpty() && !allowed.intersects(p.pixels))
            continue;
        switch (p.kind) {
        case Piece::Kind::solid:
            // whole pixels: smoothing would only round its edges
            painter->setRenderHint(QPainter::Antialiasing, false);
            painter->fillRect(p.rect, brush);
            break;
        case Piece::Kind::side: {
            painter->setRenderHint(QPainter::Antialiasing, false);
            QColor c = brush.color();
            c.setAlpha(p.coverage);
            painter->fillRect(p.rect, c);
            break;
        }
        case Piece::Kind::curve:
            painter->setRenderHint(QPainter::Antialiasing, true);
            painter->fillPath(p.path, brush);
            break;
        }
    }
    painter->restore();
}

} // namespace OutlineFill
