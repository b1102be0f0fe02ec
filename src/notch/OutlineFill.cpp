#include "notch/OutlineFill.h"

#include "notch/LiquidNotch.h"
#include "ui/Bands.h"
#include "ui/WideFill.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>

namespace OutlineFill {

namespace {

constexpr double kSnap = 1e-6; // device pixels within which a coordinate counts as whole

// Solid columns beside each side that are painted with it: as many as a
// repaint along the side reaches inside it.
constexpr int kBeside = 8;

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

// The pieces of the outline as the raster engine's converter takes them,
// written as a QPainterPath would keep them (no point on the one before, no
// curve that stays where it starts): each curve halved until its control
// points lie near enough its chord, in the painter's coordinates (a quarter
// of a device pixel), then each point on the device, on 1/64 pixel.
class Flattener final : public LiquidNotch::Pen
{
public:
    Flattener(const Device& device, std::vector<QPointF>& out)
        : m_device(device)
        , m_out(out)
        , m_threshold(0.25 / std::max(device.d.m11(), device.d.m22()))
    {}

    void moveTo(const QPointF& p) override
    {
        m_start = m_last = p;
        put(p);
    }

    void lineTo(const QPointF& p) override
    {
        if (p == m_last)
            return;
        m_last = p;
        put(p);
    }

    void quadTo(const QPointF& c, const QPointF& e) override
    {
        if (m_last == c && c == e)
            return;
        // QPainterPath's own cubic for a quad
        cubicTo(QPointF((m_last.x() + 2 * c.x()) / 3, (m_last.y() + 2 * c.y()) / 3),
                QPointF((e.x() + 2 * c.x()) / 3, (e.y() + 2 * c.y()) / 3), e);
    }

    void cubicTo(const QPointF& c1, const QPointF& c2, const QPointF& e) override
    {
        if (m_last == c1 && c1 == c2 && c2 == e)
            return;
        // a stack of halves, left unset: a curve mostly needs a few of them
        struct Cubic
        {
            double ax, ay, bx, by, cx, cy, ex, ey;
        };
        std::array<Cubic, 10> stack;
        std::array<int, 10> levels;
        stack[0] = {m_last.x(), m_last.y(), c1.x(), c1.y(), c2.x(), c2.y(), e.x(), e.y()};
        levels[0] = 9;
        int top = 0;
        while (top >= 0) {
            Cubic& k = stack[size_t(top)];
            const double dx = k.ex - k.ax;
            const double dy = k.ey - k.ay;
            double l = std::abs(dx) + std::abs(dy);
            double off;
            if (l > 1) {
                off = std::abs(dx * (k.ay - k.by) - dy * (k.ax - k.bx)) +
                      std::abs(dx * (k.ay - k.cy) - dy * (k.ax - k.cx));
            } else {
                off = std::abs(k.ax - k.bx) + std::abs(k.ay - k.by) + std::abs(k.ax - k.cx) +
                      std::abs(k.ay - k.cy);
                l = 1;
            }
            if (off < m_threshold * l || levels[size_t(top)] == 0) {
                put(k.ex, k.ey);
                --top;
                continue;
            }
            // halve it: the first half on top of the second
            const double abx = (k.ax + k.bx) * .5, aby = (k.ay + k.by) * .5;
            const double bcx = (k.bx + k.cx) * .5, bcy = (k.by + k.cy) * .5;
            const double cex = (k.cx + k.ex) * .5, cey = (k.cy + k.ey) * .5;
            const double abcx = (abx + bcx) * .5, abcy = (aby + bcy) * .5;
            const double bcex = (bcx + cex) * .5, bcey = (bcy + cey) * .5;
            const double mx = (abcx + bcex) * .5, my = (abcy + bcey) * .5;
            stack[size_t(top) + 1] = {k.ax, k.ay, abx, aby, abcx, abcy, mx, my};
            k = {mx, my, bcex, bcey, cex, cey, k.ex, k.ey};
            levels[size_t(top) + 1] = --levels[size_t(top)];
            ++top;
        }
        m_last = e;
    }

    void closeSubpath() override
    {
        // a start nearly met is met
        if (m_last != m_start)
            put(m_start);
        m_last = m_start;
    }

private:
    void put(const QPointF& p) { put(p.x(), p.y()); }
    void put(double x, double y)
    {
        m_out.emplace_back(onGrid(m_device.x(x)), onGrid(m_device.y(y)));
    }

    const Device& m_device;
    std::vector<QPointF>& m_out;
    const double m_threshold;
    QPointF m_start;
    QPointF m_last;
};

// Turns the points of `points` from `from` on, a closed outline as the
// converter sees it whose part below the row `top` is one y for each x, into
// that part from left to right (the closed path runs along the row). False
// if a curve folds back along x.
bool edgeUnder(std::vector<QPointF>& points, qsizetype from, int top)
{
    const auto first = points.begin() + from;
    if (points.end() - first > 1 && points.back() == *first)
        points.pop_back();
    const size_t n = size_t(points.end() - first);
    const std::span<const QPointF> poly(first, points.end());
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
        return false;
    // from one end of the row round to the other, then left to right
    std::rotate(first, first + qsizetype(start), points.end());
    if (first->x() > points.back().x())
        std::reverse(first, points.end());
    return std::is_sorted(first, points.end(),
                          [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
}

// The lowest and highest the edge reaches over the columns from x0 to x1,
// taking whole each piece that meets them.
struct Reach
{
    double top = qInf();
    double bottom = -qInf();
};

Reach reachOver(std::span<const QPointF> edge, int x0, int x1)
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

// What fill paints, in device pixels.
struct Paint
{
    enum class Kind { solid, image };
    Kind kind = Kind::solid;
    QRect px;
    const QImage* image = nullptr; // image: what holds its pixels
    QPoint at;                     // image: where its pixels start there
};

// A frame's paints, on the stack: a few dozen at most.
using Paints = QVarLengthArray<Paint, 32>;

// The pixels `px` of what lies above the edge, in one opaque colour, each as
// much covered as the converter covers it: the area over the column under
// the edge (of 256, at most 255), as exact as its 1/64 pixel points. Only
// the rows the edge crosses are a picture; above them a rectangle.
class Picture
{
public:
    // A column where pieces of the edge meet or it ends: `above` over
    // `full`, and the sum of its bits from there to `clear`.
    struct Mixed
    {
        int column = 0;
        int full = 0;
        int clear = 0;
        QRgb above = 0;
        int bits = 0;
        int bitsEnd = 0;
    };

    struct Bit // a piece of the edge over one mixed column
    {
        double ya, yb, width;
    };

    // Room for the mixed columns, kept from picture to picture.
    struct Room
    {
        std::vector<Mixed> mixed;
        std::vector<Bit> bits;
    };

    Picture(std::span<const QPointF> edge, const QRect& px, QRgb colour, Room& room)
        : m_edge(over(edge, px))
        , m_px(px)
        , m_colour(colour)
        , m_room(room)
    {}

    // Adds to `out` the rectangle above the rows the edge crosses, and the
    // picture of those rows written to `sheet` from column `at` on, which
    // it moves past it.
    void take(QImage& sheet, int& at, Paints& out)
    {
        if (m_px.isEmpty())
            return;
        m_room.mixed.clear();
        m_room.bits.clear();
        // rows from the top whole in every column, and from which every one is clear
        int solid = m_px.height();
        int clear = 0;
        eachPiece([&](const Piece& p, int c0, int c1) {
            const double y0 = p.y + c0 * p.slope;
            const double y1 = p.y + c1 * p.slope;
            solid = std::min(solid, std::clamp(floorOf(std::min(y0, y1)), 0, m_px.height()));
            clear = std::max(clear, std::clamp(-floorOf(-std::max(y0, y1)), 0, m_px.height()));
        });
        for (const Mixed& col : m_room.mixed) {
            solid = std::min(solid, col.above == m_colour ? col.full : 0);
            clear = std::max(clear, col.clear);
        }
        const int w = m_px.width();
        // a rectangle of a few pixels costs more than blending them
        if (solid * w < kFewest)
            solid = 0;
        if (solid > 0)
            out.push_back({.px = QRect(m_px.left(), m_px.top(), w, solid)});
        if (clear <= solid)
            return;
        write(sheet.bits() + at * 4, sheet.bytesPerLine(), solid, clear);
        out.push_back({.kind = Paint::Kind::image,
                       .px = QRect(m_px.left(), m_px.top() + solid, w, clear - solid),
                       .image = &sheet,
                       .at = QPoint(at, 0)});
        at += w;
    }

private:
    static constexpr int kFewest = 256; // pixels

    // A piece of the edge: y = y + x * slope, from the picture's top.
    struct Piece
    {
        double y, slope;
    };

    // The pieces of the edge that pass over the columns of `px`, the points
    // that end them: an edge runs on far beside a picture cut small.
    static std::span<const QPointF> over(std::span<const QPointF> edge, const QRect& px)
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

    // Calls `simple(piece, c0, c1)` for each piece of the edge over the
    // columns from c0 up to c1 that lie wholly under it, from left to right;
    // the first time, works out the columns between, where pieces meet or
    // the edge ends, as mixed ones.
    template <typename Simple> void eachPiece(const Simple& simple)
    {
        const bool first = !m_mixed;
        m_mixed = true;
        int next = m_px.left(); // the first column not yet taken
        const auto between = [&](int to) {
            if (first)
                for (; next < to; ++next)
                    mixed(next);
            next = to;
        };
        for (size_t i = 0; i + 1 < m_edge.size(); ++i) {
            const QPointF& a = m_edge[i];
            const QPointF& b = m_edge[i + 1];
            if (b.x() <= a.x())
                continue;
            const int c0 = std::max(m_px.left(), -floorOf(-a.x()));
            const int c1 = std::min(m_px.right() + 1, floorOf(b.x()));
            if (c0 >= c1)
                continue;
            between(c0);
            const double slope = (b.y() - a.y()) / (b.x() - a.x());
            simple(Piece{a.y() - a.x() * slope - m_px.top(), slope}, c0, c1);
            next = c1;
        }
        between(m_px.right() + 1);
    }

    // Column c as the sum of every piece of the edge over it, c never left
    // of the column before.
    void mixed(int c)
    {
        Mixed col{.column = c - m_px.left(), .bits = int(m_room.bits.size())};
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
            m_room.bits.push_back(bit);
            width += bit.width;
            lo = std::min({lo, bit.ya, bit.yb});
            hi = std::max({hi, bit.ya, bit.yb});
        }
        col.bitsEnd = int(m_room.bits.size());
        if (col.bitsEnd > col.bits) {
            col.full = std::clamp(floorOf(lo), 0, m_px.height());
            col.clear = std::clamp(-floorOf(-hi), col.full, m_px.height());
            col.above = pixel(width);
        }
        m_room.mixed.push_back(col);
    }

    // Rows `top` up to `bottom` to `base`, a line of `line` bytes a row, a
    // column at a time: whole down to the edge, the pixels it crosses, and
    // clear below.
    void write(uchar* base, qsizetype line, int top, int bottom)
    {
        // locals all: a store to the pixels could be a store to any member
        const qsizetype step = line / qsizetype(sizeof(QRgb));
        QRgb* const first = reinterpret_cast<QRgb*>(base) - m_px.left();
        const QRgb colour = m_colour;
        const auto fill = [step](QRgb* at, int rows, QRgb v) {
            for (; rows > 0; --rows, at += step)
                *at = v;
            return at;
        };
        eachPiece([&, this](const Piece& p, int c0, int c1) {
            const double y = p.y;
            const double slope = p.slope;
            for (int c = c0; c < c1; ++c) {
                const double ya = y + c * slope;
                const double yb = y + (c + 1) * slope;
                const int row = floorOf(std::min(ya, yb));    // the edge's highest
                const int past = -floorOf(-std::max(ya, yb)); // below its lowest
                QRgb* at = first + c;
                if (past == row + 1 && row >= top && row < bottom) {
                    // within one row, as most are
                    at = fill(at, row - top, colour);
                    *at = pixel((ya + yb) / 2 - row);
                    fill(at + step, bottom - row - 1, 0);
                    continue;
                }
                const int full = std::clamp(row, top, bottom);
                const int clear = std::clamp(past, full, bottom);
                at = fill(at, full - top, colour);
                for (int r = full; r < clear; ++r, at += step)
                    *at = pixel(meanClamped(ya - r, yb - r));
                fill(at, bottom - clear, 0);
            }
        });
        const std::span<const Bit> bits = m_room.bits;
        for (const Mixed& col : m_room.mixed) {
            const int full = std::clamp(col.full, top, bottom);
            const int clear = std::clamp(col.clear, full, bottom);
            const std::span<const Bit> over =
                bits.subspan(size_t(col.bits), size_t(col.bitsEnd - col.bits));
            QRgb* at = fill(first + m_px.left() + col.column, full - top, col.above);
            for (int r = full; r < clear; ++r, at += step) {
                double area = 0;
                for (const Bit& bit : over)
                    area += bit.width * meanClamped(bit.ya - r, bit.yb - r);
                *at = pixel(area);
            }
            fill(at, bottom - clear, 0);
        }
    }

    const std::span<const QPointF> m_edge;
    bool m_mixed = false; // whether the mixed columns are worked out
    size_t m_from = 0;    // the edge's point the next mixed column starts looking from
    const QRect m_px;
    const QRgb m_colour;
    const bool m_black = qRgb(0, 0, 0) == m_colour; // the notch's own, premultiplied at once
    Room& m_room;
};

} // namespace

std::optional<Cut> pieces(const ShellGeometry& g, const QRectF& rect, const QTransform& device)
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
    Cut out;
    out.pieces.reserve(10);
    out.points.reserve(256);
    const auto add = [&out](const Piece& p) {
        if (!p.pixels.isEmpty())
            out.pieces.push_back(p);
    };
    // The middle, all but a few columns beside each side below the top
    // corners: those go with the side.
    const int beside = std::min(kBeside, (sideR0 - sideL1) / 2);
    add({.kind = Piece::Kind::solid, .pixels = span(sideL1, y0, sideR0, foot)});
    add({.kind = Piece::Kind::solid,
         .pixels = span(sideL1 + beside, foot, sideR0 - beside, waist)});
    // The edge of a piece of the outline, `write` writing it, under the row
    // `top`: the points it adds to the cut's.
    struct Edge
    {
        qsizetype from = 0;
        qsizetype to = 0;
    };
    const auto edge = [&](int top, const auto& write) -> std::optional<Edge> {
        const qsizetype from = qsizetype(out.points.size());
        Flattener pen(d, out.points);
        write(pen);
        if (!edgeUnder(out.points, from, top))
            return std::nullopt;
        return Edge{from, qsizetype(out.points.size())};
    };
    const auto picture = [&](const QRect& px, const Edge& e) {
        add({.kind = Piece::Kind::picture, .pixels = px, .edgeFrom = e.from, .edgeTo = e.to});
    };
    // Each top corner, out to the pixels' edge inside it, and below the
    // waist the middle whole down to where its bottom edge begins, and the
    // rest, the bottom corners among it: pictures of what their edges leave
    // covered.
    const auto shoulder = [&](const QRect& px, Qt::Edge side, int inner) {
        if (px.isEmpty())
            return true;
        const std::optional<Edge> e = edge(y0, [&](LiquidNotch::Pen& pen) {
            LiquidNotch::shoulder(g, rect, side, d.backX(inner), d.backY(foot), pen);
        });
        if (e)
            picture(px, *e);
        return e.has_value();
    };
    if (!shoulder(span(outerL, y0, sideL1, foot), Qt::LeftEdge, sideL1) ||
        !shoulder(span(sideR0, y0, outerR, foot), Qt::RightEdge, sideR0))
        return std::nullopt;
    // Each side below it, one column of pixels all as much covered, and the
    // middle's columns beside it: the converter places the side on 1/64
    // pixel and counts 256 to a pixel.
    const auto covered = [](double x, int pixel) {
        return int(std::lround(std::round(x * 64) * 4)) - 256 * pixel;
    };
    add({.kind = Piece::Kind::side,
         .pixels = span(sideL0, foot, sideL1 + beside, waist),
         .coverage = sideL0 < sideL1 ? std::min(255, 256 - covered(d.x(left), sideL0)) : 255});
    add({.kind = Piece::Kind::side,
         .pixels = span(sideR0 - beside, foot, sideR1, waist),
         .coverage = sideR0 < sideR1 ? std::min(255, covered(d.x(right), sideR0)) : 255,
         .outer = Qt::RightEdge});
    const std::optional<Edge> below = edge(
        waist, [&](LiquidNotch::Pen& pen) { LiquidNotch::below(g, rect, d.backY(waist), pen); });
    if (!below)
        return std::nullopt;
    const int endL = up(d.x(left + br)); // where the bottom corners end
    const int endR = down(d.x(right - br));
    if (endL < endR) {
        const Reach mid = reachOver(std::span(out.points).subspan(size_t(below->from)), endL, endR);
        const int whole = std::clamp(down(mid.top), waist, bottom);
        const QRect solid = span(endL, waist, endR, whole);
        add({.kind = Piece::Kind::solid, .pixels = solid});
        picture(span(endL, whole, endR, std::clamp(up(mid.bottom), whole, bottom)), *below);
        picture(span(sideL0, waist, endL, bottom), *below);
        picture(span(endR, waist, sideR1, bottom), *below);
    } else {
        picture(span(sideL0, waist, sideR1, bottom), *below);
    }
    return out;
}

namespace {

// Where a frame's pictures are worked out, kept from frame to frame: a
// frame makes a new image only when it needs more room than those before.
struct Room
{
    QImage sheet; // the pictures' pixels, side by side
    Picture::Room columns;
    // The sides' pixels: the left one's outer column, kBeside solid ones,
    // the right one's outer column.
    QImage sides;
    QRgb solid = 0; // the colour of the solid columns there

    static Room& at(const QSize& sheet)
    {
        static thread_local Room room;
        if (room.sheet.width() < sheet.width() || room.sheet.height() < sheet.height())
            room.sheet =
                QImage(sheet.expandedTo(room.sheet.size()), QImage::Format_ARGB32_Premultiplied);
        return room;
    }

    // The sides' pixels for `rows` rows: the solid columns only when they
    // are new.
    const QImage& sidesOf(int rows, QRgb colour, QRgb left, QRgb right)
    {
        if (sides.height() < rows) {
            sides = QImage(kBeside + 2, rows, QImage::Format_ARGB32_Premultiplied);
            solid = ~colour;
        }
        const qsizetype step = sides.bytesPerLine() / qsizetype(sizeof(QRgb));
        auto* at = reinterpret_cast<QRgb*>(sides.bits());
        const bool fresh = solid != colour;
        for (int r = fresh ? sides.height() : rows; r > 0; --r, at += step) {
            at[0] = left;
            if (fresh)
                std::fill(at + 1, at + 1 + kBeside, colour);
            at[kBeside + 1] = right;
        }
        solid = colour;
        return sides;
    }
};

// The pixels both hold: QRect's own is not inlined, and a frame asks often.
inline QRect meet(const QRect& a, const QRect& b)
{
    const int l = std::max(a.left(), b.left());
    const int t = std::max(a.top(), b.top());
    const int r = std::min(a.right(), b.right());
    const int d = std::min(a.bottom(), b.bottom());
    return l <= r && t <= d ? QRect(QPoint(l, t), QPoint(r, d)) : QRect();
}

// Rows a repaint's rectangle must hold to be worth a clip of its own: the
// raster engine fills a rectangle inside a rectangle clip whole and blends a
// picture row by row without looking up the clip, where under a clip of
// many rectangles it clips each row of each paint, but the clip itself costs
// as much as that for this many rows.
constexpr int kClipRows = 24;

} // namespace

void fill(QPainter* painter, const ShellGeometry& g, const QRectF& rect, const QBrush& brush)
{
    // the sides' columns hold for one opaque colour only
    const bool plain = brush.style() == Qt::SolidPattern && brush.isOpaque();
    const std::optional<Cut> cut = plain && painter->testRenderHint(QPainter::Antialiasing)
                                       ? pieces(g, rect, painter->deviceTransform())
                                       : std::nullopt;
    if (!cut) {
        const QList<QRectF> cores = LiquidNotch::cores(g, rect);
        WideFill::fill(painter, LiquidNotch{g}.path(rect), brush, {cores.front(), cores.back()});
        return;
    }
    const QRegion allowed = Bands::allowed(painter);
    const QRect reach = allowed.boundingRect();
    // What to paint: the solid pieces as they are, and the sides and the
    // pictures, over only the pixels the painter may paint, as pictures and
    // the rectangles over them.
    // each picture's pixels that may be painted, and room for all side by side
    QVarLengthArray<QRect, 12> drawn(qsizetype(cut->pieces.size()));
    QSize most(0, 0);
    int tall = 0; // the sides' rows
    for (qsizetype i = 0; i < drawn.size(); ++i) {
        const Piece& p = cut->pieces[size_t(i)];
        if (p.kind == Piece::Kind::side)
            tall = std::max(tall, p.pixels.height());
        if (p.kind == Piece::Kind::picture && (allowed.isEmpty() || allowed.intersects(p.pixels))) {
            drawn[i] = allowed.isEmpty() ? p.pixels : meet(p.pixels, reach);
            most =
                QSize(most.width() + drawn[i].width(), std::max(most.height(), drawn[i].height()));
        }
    }
    Room& kept = Room::at(most);
    const QRgb colour = brush.color().rgba();
    const auto covered = [&](const Piece& p) {
        return p.coverage >= 255
                   ? colour
                   : qPremultiply(qRgba(qRed(colour), qGreen(colour), qBlue(colour), p.coverage));
    };
    QRgb outer[2] = {colour, colour}; // each side's outer column
    for (const Piece& p : cut->pieces)
        if (p.kind == Piece::Kind::side)
            outer[p.outer == Qt::RightEdge] = covered(p);
    const QImage& sides = kept.sidesOf(tall, colour, outer[0], outer[1]);
    int at = 0;
    Paints paints;
    for (qsizetype i = 0; i < drawn.size(); ++i) {
        const Piece& p = cut->pieces[size_t(i)];
        if (p.kind == Piece::Kind::solid) {
            paints.push_back({.px = p.pixels});
        } else if (p.kind == Piece::Kind::side) {
            // from its outer column in the sides' pixels on, or up to it
            const int x = p.outer == Qt::LeftEdge ? 0 : kBeside + 2 - p.pixels.width();
            paints.push_back(
                {.kind = Paint::Kind::image, .px = p.pixels, .image = &sides, .at = QPoint(x, 0)});
        } else {
            Picture(cut->edge(p), drawn[i], colour, kept.columns).take(kept.sheet, at, paints);
        }
    }
    // a clip of the painter's own stays, and clips each row still
    const bool own = painter->hasClipping();
    painter->save();
    // whole pixels: smoothing would only round the solid pieces' edges, and
    // make the raster engine blend the pictures through its slow path
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    // on the device's own pixels
    painter->setWorldTransform(QTransform());
    painter->setWorldTransform(painter->deviceTransform().inverted());
    const auto draw = [&](const Paint& p, const QRect& in) {
        if (p.kind == Paint::Kind::solid) {
            painter->fillRect(in, brush);
            return;
        }
        // Blended a span a row: in bands the engine keeps on this thread.
        for (int y = in.top(); y <= in.bottom(); y += Bands::kSpans) {
            const QRect band(in.left(), y, in.width(),
                             std::min(Bands::kSpans, in.bottom() + 1 - y));
            painter->drawImage(band, *p.image, band.translated(p.at - p.px.topLeft()));
        }
    };
    if (allowed.isEmpty() || own) {
        for (const Paint& p : paints)
            draw(p, p.px);
        painter->restore();
        return;
    }
    // Within each rectangle the painter may paint in, what lies in it: with
    // that rectangle the clip where it holds enough, else under the
    // painter's clip as it is, where a paint meeting several such
    // rectangles is painted once over all it meets of them if that keeps
    // clear of the others.
    QVarLengthArray<QRect, 64> clipped;
    QVarLengthArray<QRect, 64> loose;
    for (const QRect& area : allowed) {
        int rows = 0;
        for (const Paint& p : paints)
            if (const QRect in = meet(p.px, area); !in.isEmpty())
                rows += in.height();
        (rows >= kClipRows ? clipped : loose).append(area);
    }
    for (const Paint& p : paints) {
        QRect all;
        int parts = 0;
        for (const QRect& area : loose)
            if (const QRect in = meet(p.px, area); !in.isEmpty())
                all = parts++ ? all.united(in) : in;
        if (parts == 0)
            continue;
        const bool apart =
            parts == 1 || std::none_of(clipped.begin(), clipped.end(),
                                       [&](const QRect& c) { return !meet(c, all).isEmpty(); });
        if (apart) {
            draw(p, all);
            continue;
        }
        for (const QRect& area : loose)
            if (const QRect in = meet(p.px, area); !in.isEmpty())
                draw(p, in);
    }
    for (const QRect& area : clipped) {
        painter->setClipRect(area, Qt::ReplaceClip);
        for (const Paint& p : paints)
            if (const QRect in = meet(p.px, area); !in.isEmpty())
                draw(p, in);
    }
    painter->restore();
}

} // namespace OutlineFill
