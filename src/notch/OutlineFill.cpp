#include "notch/OutlineFill.h"

#include "notch/LiquidNotch.h"
#include "ui/Bands.h"
#include "ui/WideFill.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <span>

namespace OutlineFill {

namespace {

constexpr double kSnap = 1e-6; // device pixels within which a coordinate counts as whole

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
};

// v on 1/64 pixel, halves away from zero
double onGrid(double v)
{
    const double s = v * 64;
    return double(qint64(s + (s < 0 ? -0.5 : 0.5))) / 64;
}

// The path as the raster engine's converter takes it: each curve halved until
// its control points lie near enough its chord, in the painter's coordinates
// (a quarter of a device pixel), then each point on the device, on 1/64 pixel.
std::vector<QPointF> flattened(const QPainterPath& path, const Device& device)
{
    const double threshold = 0.25 / std::max(device.d.m11(), device.d.m22());
    std::vector<QPointF> out;
    out.reserve(size_t(path.elementCount()) * 2);
    const auto put = [&out, &device](const QPointF& p) {
        out.emplace_back(onGrid(device.x(p.x())), onGrid(device.y(p.y())));
    };
    struct Cubic
    {
        QPointF a, b, c, e;
    };
    QPointF last;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element el = path.elementAt(i);
        if (!el.isCurveTo()) {
            last = el;
            put(last);
            continue;
        }
        std::array<Cubic, 10> stack;
        std::array<int, 10> levels{};
        stack[0] = {last, path.elementAt(i), path.elementAt(i + 1), path.elementAt(i + 2)};
        levels[0] = 9;
        int top = 0;
        while (top >= 0) {
            Cubic& k = stack[size_t(top)];
            const QPointF chord = k.e - k.a;
            double l = std::abs(chord.x()) + std::abs(chord.y());
            double off;
            if (l > 1) {
                off = std::abs(chord.x() * (k.a.y() - k.b.y()) - chord.y() * (k.a.x() - k.b.x())) +
                      std::abs(chord.x() * (k.a.y() - k.c.y()) - chord.y() * (k.a.x() - k.c.x()));
            } else {
                off = std::abs(k.a.x() - k.b.x()) + std::abs(k.a.y() - k.b.y()) +
                      std::abs(k.a.x() - k.c.x()) + std::abs(k.a.y() - k.c.y());
                l = 1;
            }
            if (off < threshold * l || levels[size_t(top)] == 0) {
                put(k.e);
                --top;
                continue;
            }
            // halve it: the first half on top of the second
            const QPointF ab = (k.a + k.b) * .5, bc = (k.b + k.c) * .5, ce = (k.c + k.e) * .5;
            const QPointF abc = (ab + bc) * .5, bce = (bc + ce) * .5, m = (abc + bce) * .5;
            const Cubic second{m, bce, ce, k.e};
            stack[size_t(top) + 1] = {k.a, ab, abc, m};
            k = second;
            levels[size_t(top) + 1] = --levels[size_t(top)];
            ++top;
        }
        last = path.elementAt(i + 2);
        i += 2;
    }
    return out;
}

// The part of the outline `path` below the row `top` as the converter sees
// it, from left to right: the closed path runs along that row, and the rest
// of it is one y for each x. None if a curve folds back along x.
std::optional<std::vector<QPointF>> edgeUnder(const QPainterPath& path, int top,
                                              const Device& device)
{
    std::vector<QPointF> poly = flattened(path, device);
    if (poly.size() > 1 && poly.back() == poly.front())
        poly.pop_back();
    const size_t n = poly.size();
    // the longest piece along the row: curves meeting it may run along it a little too
    size_t start = n;
    double longest = 0;
    for (size_t i = 0; i < n; ++i)
        if (const QPointF& a = poly[i], &b = poly[(i + 1) % n];
            a.y() == top && b.y() == top && std::abs(b.x() - a.x()) > longest) {
            longest = std::abs(b.x() - a.x());
            start = (i + 1) % n;
        }
    if (start == n)
        return std::nullopt;
    // from one end of the row round to the other, then left to right
    std::vector<QPointF> edge;
    edge.reserve(n);
    for (size_t k = 0; k < n; ++k)
        edge.push_back(poly[(start + k) % n]);
    if (edge.front().x() > edge.back().x())
        std::reverse(edge.begin(), edge.end());
    for (size_t i = 1; i < edge.size(); ++i)
        if (edge[i].x() < edge[i - 1].x())
            return std::nullopt;
    return edge;
}

// The lowest and highest the edge reaches over the columns from x0 to x1,
// taking whole each piece that meets them.
struct Reach
{
    double top = qInf();
    double bottom = -qInf();
};

Reach reachOver(const std::vector<QPointF>& edge, int x0, int x1)
{
    Reach r;
    for (size_t i = 0; i + 1 < edge.size(); ++i) {
        const QPointF& a = edge[i];
        const QPointF& b = edge[i + 1];
        if (b.x() <= x0 || a.x() >= x1 || a.x() == b.x())
            continue;
        r.top = std::min({r.top, a.y(), b.y()});
        r.bottom = std::max({r.bottom, a.y(), b.y()});
    }
    return r;
}

int floorOf(double v)
{
    const int i = int(v);
    return v < i ? i - 1 : i;
}

// The mean of min(max(v, 0), 1) as v runs evenly from a to b.
double meanClamped(double a, double b)
{
    const auto integral = [](double v) { return v <= 0 ? 0 : v < 1 ? v * v / 2 : v - 0.5; };
    return std::abs(b - a) < 1e-9 ? std::clamp(a, 0.0, 1.0) : (integral(b) - integral(a)) / (b - a);
}

// The pixels `px` of what lies above the edge, in one opaque colour, each as
// much covered as the converter covers it: the area over the column under
// the edge (of 256, at most 255), as exact as its 1/64 pixel points.
class Picture
{
public:
    Picture(const std::vector<QPointF>& edge, const QRect& px, QRgb colour)
        : m_edge(over(edge, px))
        , m_px(px)
        , m_colour(colour)
        , m_image(px.size(), QImage::Format_ARGB32_Premultiplied)
    {}

    QImage take()
    {
        if (m_px.isEmpty())
            return m_image;
        m_base = m_image.bits();
        m_line = m_image.bytesPerLine();
        const int w = m_px.width();
        // nothing below the edge, a row at a time: short fills are the fast ones
        for (int r = 0; r < m_px.height(); ++r)
            std::memset(m_base + r * m_line, 0, size_t(w) * 4);
        // Most columns lie under one piece of the edge that stays within a
        // row; the others, where pieces meet or the edge ends, add up each
        // piece that passes.
        // the columns the edge leaves partly or wholly, at either end
        const int from = std::clamp(-floorOf(-m_edge.front().x()) - m_px.left(), 0, w);
        const int to = std::clamp(floorOf(m_edge.back().x()) - m_px.left(), from, w);
        std::vector<uchar> mixed(size_t(w), 1);
        std::fill(mixed.begin() + from, mixed.begin() + to, 0);
        for (const QPointF& p : m_edge)
            if (const int c = floorOf(p.x()); c != p.x() && c >= m_px.left() && c <= m_px.right())
                mixed[size_t(c - m_px.left())] = 1;
        const double top = m_px.top();
        for (size_t i = 0; i + 1 < m_edge.size(); ++i) {
            const QPointF& a = m_edge[i];
            const QPointF& b = m_edge[i + 1];
            if (b.x() <= a.x())
                continue;
            const int c0 = std::max(m_px.left(), -floorOf(-a.x()));
            const int c1 = std::min(m_px.right() + 1, floorOf(b.x()));
            const double slope = (b.y() - a.y()) / (b.x() - a.x());
            for (int c = c0; c < c1; ++c) {
                if (mixed[size_t(c - m_px.left())])
                    continue;
                const double y0 = a.y() + (c - a.x()) * slope - top;
                const double y1 = y0 + slope;
                const int r = floorOf(std::min(y0, y1));
                // a picture cut small holds columns the edge passes above or below
                if (r >= m_px.height())
                    put(c, m_px.height(), 0, m_colour, [](int) { return 1.0; });
                else if (std::max(y0, y1) <= 0)
                    continue;
                else if (std::max(y0, y1) > r + 1 || r < 0)
                    mixed[size_t(c - m_px.left())] = 1;
                else
                    put(c, r, r + 1, m_colour, [&](int row) { return (y0 + y1) / 2 - row; });
            }
        }
        for (int c = m_px.left(); c <= m_px.right(); ++c)
            if (mixed[size_t(c - m_px.left())])
                column(c);
        return m_image;
    }

private:
    // The pieces of the edge that pass over the columns of `px`, the points
    // that end them: an edge runs on far beside a picture cut small.
    static std::span<const QPointF> over(const std::vector<QPointF>& edge, const QRect& px)
    {
        const auto byX = [](const QPointF& p, double x) { return p.x() < x; };
        const auto first = std::upper_bound(edge.begin(), edge.end(), double(px.left()),
                                            [](double x, const QPointF& p) { return x < p.x(); });
        const auto last = std::lower_bound(first, edge.end(), double(px.right() + 1), byX);
        const auto from = first == edge.begin() ? first : first - 1;
        const auto to = last == edge.end() ? last : last + 1;
        return {from, to};
    }

    QRgb pixel(double area) const
    {
        const int c = std::min(255, int(area * 256 + 1e-6));
        if (c >= 255)
            return m_colour;
        if (c <= 0)
            return 0;
        if (m_black)
            return QRgb(c) << 24;
        return qPremultiply(qRgba(qRed(m_colour), qGreen(m_colour), qBlue(m_colour), c));
    }

    // Column c: `whole` above row `full`, what `area` gives each row up to
    // `part`; below it stays clear.
    template <typename Area> void put(int c, int full, int part, QRgb whole, const Area& area)
    {
        uchar* at = m_base + (c - m_px.left()) * 4;
        int r = 0;
        for (; r < full; ++r)
            reinterpret_cast<QRgb*>(at + r * m_line)[0] = whole;
        for (; r < part; ++r)
            reinterpret_cast<QRgb*>(at + r * m_line)[0] = pixel(area(r));
    }

    // Column c as the sum of every piece of the edge over it, c never left
    // of the column before.
    void column(int c)
    {
        m_bits.clear();
        double width = 0;
        double lo = std::numeric_limits<double>::infinity();
        double hi = -lo;
        // columns come from left to right: the last point at or left of c
        while (m_from + 1 < m_edge.size() && m_edge[m_from + 1].x() <= c)
            ++m_from;
        for (size_t i = m_from; i + 1 < m_edge.size() && m_edge[i].x() < c + 1; ++i) {
            const QPointF& a = m_edge[i];
            const QPointF& b = m_edge[i + 1];
            const double xa = std::max(a.x(), double(c));
            const double xb = std::min(b.x(), double(c + 1));
            if (xb <= xa)
                continue;
            const double slope = (b.y() - a.y()) / (b.x() - a.x());
            const Bit bit{a.y() + (xa - a.x()) * slope - m_px.top(),
                          a.y() + (xb - a.x()) * slope - m_px.top(), xb - xa};
            m_bits.push_back(bit);
            width += bit.width;
            lo = std::min({lo, bit.ya, bit.yb});
            hi = std::max({hi, bit.ya, bit.yb});
        }
        const bool any = !m_bits.empty();
        const int full = any ? std::clamp(floorOf(lo), 0, m_px.height()) : 0;
        const int part = any ? std::clamp(-floorOf(-hi), full, m_px.height()) : 0;
        put(c, full, part, pixel(width), [this](int r) {
            double area = 0;
            for (const Bit& bit : m_bits)
                area += bit.width * meanClamped(bit.ya - r, bit.yb - r);
            return area;
        });
    }

    struct Bit // a piece of the edge over one column
    {
        double ya, yb, width;
    };

    const std::span<const QPointF> m_edge;
    std::vector<Bit> m_bits;
    size_t m_from = 0; // the edge's point the next column starts looking from
    const QRect m_px;
    const QRgb m_colour;
    const bool m_black = qRgb(0, 0, 0) == m_colour; // the notch's own, premultiplied at once
    QImage m_image;
    uchar* m_base = nullptr;
    qsizetype m_line = 0;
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
    const int waist = down(d.y(LiquidNotch::straightTo(g, rect)));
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
    add({.kind = Piece::Kind::solid, .pixels = middle});
    // Each top corner, out to the pixels' edge inside it, and below the
    // waist the middle whole down to where its bottom edge begins, and the
    // rest, the bottom corners among it: pictures of what their edges leave
    // covered.
    const auto picture = [&](const QRect& px, const QPainterPath& path, int top) {
        if (px.isEmpty())
            return true;
        std::optional<std::vector<QPointF>> edge = edgeUnder(path, top, d);
        if (edge)
            add({.kind = Piece::Kind::picture,
                 .pixels = px,
                 .edge = std::make_shared<const std::vector<QPointF>>(std::move(*edge))});
        return edge.has_value();
    };
    if (!picture(span(outerL, y0, sideL1, foot),
                 LiquidNotch::shoulder(g, rect, Qt::LeftEdge, d.backX(sideL1), d.backY(foot)),
                 y0) ||
        !picture(span(sideR0, y0, outerR, foot),
                 LiquidNotch::shoulder(g, rect, Qt::RightEdge, d.backX(sideR0), d.backY(foot)), y0))
        return std::nullopt;
    // Each side below it, one column of pixels all as much covered: the
    // converter places the side on 1/64 pixel and counts 256 to a pixel.
    const auto covered = [](double x, int pixel) {
        return int(std::lround(std::round(x * 64) * 4)) - 256 * pixel;
    };
    const QRect sideL = span(sideL0, foot, sideL1, waist);
    add({.kind = Piece::Kind::side,
         .pixels = sideL,
         .coverage = std::min(255, 256 - covered(d.x(left), sideL0))});
    const QRect sideR = span(sideR0, foot, sideR1, waist);
    add({.kind = Piece::Kind::side,
         .pixels = sideR,
         .coverage = std::min(255, covered(d.x(right), sideR0))});
    std::optional<std::vector<QPointF>> below =
        edgeUnder(LiquidNotch::below(g, rect, d.backY(waist)), waist, d);
    if (!below)
        return std::nullopt;
    const auto shared = std::make_shared<const std::vector<QPointF>>(std::move(*below));
    const auto bottomPicture = [&](const QRect& px) {
        add({.kind = Piece::Kind::picture, .pixels = px, .edge = shared});
    };
    const int endL = up(d.x(left + br)); // where the bottom corners end
    const int endR = down(d.x(right - br));
    if (endL < endR) {
        const Reach mid = reachOver(*shared, endL, endR);
        const int whole = std::clamp(down(mid.top), waist, bottom);
        const QRect solid = span(endL, waist, endR, whole);
        add({.kind = Piece::Kind::solid, .pixels = solid});
        bottomPicture(span(endL, whole, endR, std::clamp(up(mid.bottom), whole, bottom)));
        bottomPicture(span(sideL0, waist, endL, bottom));
        bottomPicture(span(endR, waist, sideR1, bottom));
    } else {
        bottomPicture(span(sideL0, waist, sideR1, bottom));
    }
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
    // The solid pieces and the sides are filled in the pieces of themselves
    // inside each rectangle the painter may paint in, that rectangle the
    // clip: the raster engine fills a rectangle inside a rectangle clip
    // whole, where under a clip of many rectangles it clips each row of it.
    // The pictures' blits save less than such a clip costs.
    const QRegion allowed = Bands::allowed(painter);
    const QRect reach = allowed.boundingRect();
    // a clip of the painter's own stays, and clips each row still
    const bool own = painter->hasClipping();
    painter->save();
    // whole pixels: smoothing would only round the solid pieces' edges
    painter->setRenderHint(QPainter::Antialiasing, false);
    // on the device's own pixels
    painter->setWorldTransform(QTransform());
    painter->setWorldTransform(painter->deviceTransform().inverted());
    for (const Piece& p : *cut)
        if (p.kind == Piece::Kind::picture && (allowed.isEmpty() || allowed.intersects(p.pixels))) {
            const QRect px = allowed.isEmpty() ? p.pixels : p.pixels & reach;
            painter->drawImage(px.topLeft(), Picture(*p.edge, px, brush.color().rgba()).take());
        }
    const auto fill = [&](const Piece& p, const QRect& in) {
        if (p.kind == Piece::Kind::solid) {
            painter->fillRect(in, brush);
            return;
        }
        QColor c = brush.color();
        c.setAlpha(p.coverage);
        // translucent: blended a span a row, in bands the engine keeps on this thread
        for (const QRect& band : Bands::split(in, QRegion()))
            painter->fillRect(band, c);
    };
    if (allowed.isEmpty())
        for (const Piece& p : *cut)
            if (p.kind != Piece::Kind::picture)
                fill(p, p.pixels);
    for (const QRect& area : allowed) {
        bool clipped = own;
        for (const Piece& p : *cut) {
            const QRect in = p.pixels & area;
            if (p.kind == Piece::Kind::picture || in.isEmpty())
                continue;
            if (!clipped)
                painter->setClipRect(area, Qt::ReplaceClip);
            clipped = true;
            fill(p, in);
        }
    }
    painter->restore();
}

} // namespace OutlineFill
