#include "ui/WideFill.h"

#include <QLineF>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace WideFill {

namespace {

// The converter keeps the cells of a row this many device pixels long in its
// first pool; a curve longer than that across a row makes it start again.
constexpr int kSliceWidth = 96;
constexpr double kBent = 0.01; // device pixels off its chord for a curve to count

// One piece of an outline: a line, or a cubic (QPainterPath keeps quads as cubics).
struct Piece
{
    bool curve = false;
    QPointF p0, c1, c2, p1;
};

QPointF pointAt(const Piece& s, double u)
{
    if (!s.curve)
        return s.p0 + (s.p1 - s.p0) * u;
    const double v = 1 - u;
    return v * v * v * s.p0 + 3 * v * v * u * s.c1 + 3 * v * u * u * s.c2 + u * u * u * s.p1;
}

// The two halves at u (de Casteljau).
std::pair<Piece, Piece> split(const Piece& s, double u)
{
    if (!s.curve) {
        const QPointF m = pointAt(s, u);
        return {{false, s.p0, s.p0, m, m}, {false, m, m, s.p1, s.p1}};
    }
    const QPointF a = s.p0 + (s.c1 - s.p0) * u;
    const QPointF b = s.c1 + (s.c2 - s.c1) * u;
    const QPointF c = s.c2 + (s.p1 - s.c2) * u;
    const QPointF ab = a + (b - a) * u;
    const QPointF bc = b + (c - b) * u;
    const QPointF m = ab + (bc - ab) * u;
    return {{true, s.p0, a, ab, m}, {true, m, bc, c, s.p1}};
}

// The piece between u0 and u1.
Piece part(const Piece& s, double u0, double u1)
{
    if (u1 <= 0)
        return {s.curve, s.p0, s.p0, s.p0, s.p0};
    const Piece head = split(s, u1).first;
    return split(head, u0 / u1).second;
}

// Each closed subpath as its pieces, the closing line included.
std::vector<std::vector<Piece>> loops(const QPainterPath& path)
{
    std::vector<std::vector<Piece>> out;
    QPointF at;
    QPointF start;
    const auto close = [&] {
        if (!out.empty() && !out.back().empty() && at != start)
            out.back().push_back({false, at, at, start, start});
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            close();
            out.emplace_back();
            at = start = e;
        } else if (e.isLineTo()) {
            out.back().push_back({false, at, at, e, e});
            at = e;
        } else {
            const QPointF c1 = e;
            const QPointF c2 = path.elementAt(i + 1);
            const QPointF p1 = path.elementAt(i + 2);
            i += 2;
            out.back().push_back({true, at, c1, c2, p1});
            at = p1;
        }
    }
    close();
    return out;
}

// Cubics cut where they turn back in x or in y, so each piece crosses a
// vertical or a horizontal line once at most.
std::vector<Piece> monotone(const std::vector<Piece>& pieces)
{
    std::vector<Piece> out;
    for (const Piece& s : pieces) {
        if (!s.curve) {
            out.push_back(s);
            continue;
        }
        std::vector<double> turns;
        const auto keep = [&turns](double u) {
            if (u > 1e-9 && u < 1 - 1e-9)
                turns.push_back(u);
        };
        // along each axis, the derivative / 3 is a u² + b u + c
        const auto extrema = [&](double p0, double c1, double c2, double p1) {
            const double a = p1 - 3 * c2 + 3 * c1 - p0;
            const double b = 2 * (c2 - 2 * c1 + p0);
            const double c = c1 - p0;
            if (std::abs(a) < 1e-12) {
                if (std::abs(b) > 1e-12)
                    keep(-c / b);
            } else if (const double d = b * b - 4 * a * c; d >= 0) {
                keep((-b - std::sqrt(d)) / (2 * a));
                keep((-b + std::sqrt(d)) / (2 * a));
            }
        };
        extrema(s.p0.x(), s.c1.x(), s.c2.x(), s.p1.x());
        extrema(s.p0.y(), s.c1.y(), s.c2.y(), s.p1.y());
        std::sort(turns.begin(), turns.end());
        Piece rest = s;
        double done = 0;
        for (double u : turns) {
            if (u - done < 1e-9)
                continue;
            const auto [head, tail] = split(rest, (u - done) / (1 - done));
            out.push_back(head);
            rest = tail;
            done = u;
        }
        out.push_back(rest);
    }
    return out;
}

double along(const QPointF& p, bool vertical)
{
    return vertical ? p.x() : p.y();
}

// Where a piece that crosses the line at `at` (x = at for a vertical line,
// y = at for a horizontal one) does so.
double crossing(const Piece& s, double at, bool vertical)
{
    const double a = along(s.p0, vertical);
    const double b = along(s.p1, vertical);
    if (!s.curve)
        return (at - a) / (b - a);
    const bool rising = b > a;
    const double c1 = along(s.c1, vertical);
    const double c2 = along(s.c2, vertical);
    const auto value = [&](double u) {
        const double v = 1 - u;
        return v * v * v * a + 3 * v * v * u * c1 + 3 * v * u * u * c2 + u * u * u * b;
    };
    double lo = 0;
    double hi = 1;
    for (int i = 0; i < 32; ++i) { // to a few billionths of the curve
        const double m = (lo + hi) / 2;
        if ((value(m) < at) == rising)
            lo = m;
        else
            hi = m;
    }
    return (lo + hi) / 2;
}

// The loop cut to the half plane on one side of a line (beyond it when
// `beyond`, before it else), joined along that line where it left and came back.
std::vector<Piece> clip(const std::vector<Piece>& loop, double at, bool vertical, bool beyond)
{
    const auto inside = [=](const QPointF& p) {
        return beyond ? along(p, vertical) >= at : along(p, vertical) <= at;
    };
    const auto onLine = [=](QPointF& p) {
        if (vertical)
            p.setX(at);
        else
            p.setY(at);
    };
    std::vector<Piece> out;
    out.reserve(loop.size() + 2);
    std::optional<QPointF> left; // where the loop last went out
    const auto join = [&](const QPointF& to) {
        if (left)
            out.push_back({false, *left, *left, to, to});
        left.reset();
    };
    for (const Piece& s : loop) {
        const bool a = inside(s.p0);
        const bool b = inside(s.p1);
        if (a && b) {
            join(s.p0);
            out.push_back(s);
        } else if (a != b) {
            const double u = crossing(s, at, vertical);
            Piece p = a ? part(s, 0, u) : part(s, u, 1);
            onLine(a ? p.p1 : p.p0);
            if (!p.curve) {
                p.c1 = p.p0;
                p.c2 = p.p1;
            }
            join(p.p0);
            out.push_back(p);
            if (a)
                left = p.p1;
        }
    }
    if (left && !out.empty())
        join(out.front().p0);
    return out;
}

// Each closed subpath, its curves cut where they turn back.
using Loops = std::vector<std::vector<Piece>>;

Loops prepared(const QPainterPath& path)
{
    Loops out = loops(path);
    for (std::vector<Piece>& loop : out)
        loop = monotone(loop);
    return out;
}

QPainterPath cut(const Loops& loops, Qt::FillRule rule, const QRectF& rect)
{
    QPainterPath out;
    out.setFillRule(rule);
    for (const std::vector<Piece>& loop : loops) {
        std::vector<Piece> cut = clip(loop, rect.left(), true, true);
        cut = clip(cut, rect.right(), true, false);
        cut = clip(cut, rect.top(), false, true);
        cut = clip(cut, rect.bottom(), false, false);
        if (cut.empty())
            continue;
        out.moveTo(cut.front().p0);
        for (const Piece& s : cut) {
            if (s.curve)
                out.cubicTo(s.c1, s.c2, s.p1);
            else
                out.lineTo(s.p1);
        }
        out.closeSubpath();
    }
    return out;
}

} // namespace

QPainterPath cut(const QPainterPath& path, const QRectF& rect)
{
    return cut(prepared(path), path.fillRule(), rect);
}

bool needsSlices(const QPainterPath& path, const QTransform& device)
{
    for (int i = 0; i + 2 < path.elementCount(); ++i) {
        if (path.elementAt(i).type != QPainterPath::CurveToElement)
            continue;
        const QPointF p0 = device.map(QPointF(path.elementAt(i - 1)));
        const QPointF c1 = device.map(QPointF(path.elementAt(i)));
        const QPointF c2 = device.map(QPointF(path.elementAt(i + 1)));
        const QPointF p1 = device.map(QPointF(path.elementAt(i + 2)));
        i += 2;
        const double span =
            std::max({p0.x(), c1.x(), c2.x(), p1.x()}) - std::min({p0.x(), c1.x(), c2.x(), p1.x()});
        if (span <= kSliceWidth)
            continue;
        // how far the control points stand off the chord
        const QLineF chord(p0, p1);
        const double length = chord.length();
        if (length <= 0)
            return true;
        const auto off = [&](const QPointF& c) {
            return std::abs((p1.x() - p0.x()) * (p0.y() - c.y()) -
                            (p0.x() - c.x()) * (p1.y() - p0.y())) /
                   length;
        };
        if (std::max(off(c1), off(c2)) > kBent)
            return true;
    }
    return false;
}

void fill(QPainter* painter, const QPainterPath& path, const QBrush& brush,
          const QList<QRectF>& solid)
{
    const QTransform device = painter->deviceTransform();
    // only scales and shifts keep a cut on whole device pixels straight
    if (device.type() > QTransform::TxScale || device.m11() <= 0 || device.m22() <= 0 ||
        !needsSlices(path, device)) {
        painter->fillPath(path, brush);
        return;
    }
    // Pieces of the device, cut where the columns of a fixed grid and the
    // solid parts begin and end: the same pieces whatever is painted, so the
    // curves are cut at the same places by every paint of a frame, and a
    // pixel belongs to one piece only, so the pieces tile without a seam.
    // Only the pieces the painter may paint in are filled.
    const QRect reach = device.mapRect(path.controlPointRect()).toAlignedRect();
    const QRegion allowed =
        painter->paintEngine() ? painter->paintEngine()->systemClip() : QRegion();
    const QTransform back = device.inverted();
    const auto allows = [&allowed](const QRect& r) {
        return !r.isEmpty() && (allowed.isEmpty() || allowed.intersects(r));
    };
    // the solid parts in whole device pixels, hanging from the top of the
    // reach; an opaque brush only, which gives the same pixels however often
    // it covers them
    std::vector<QRect> inside;
    if (brush.isOpaque())
        for (const QRectF& r : solid) {
            const QRectF s = device.mapRect(r);
            const QPoint tl(int(std::ceil(s.left())), int(std::ceil(s.top())));
            const QPoint br(int(std::floor(s.right())), int(std::floor(s.bottom())));
            if (br.x() > tl.x() && br.y() > tl.y() && tl.y() <= reach.top())
                inside.emplace_back(tl, br - QPoint(1, 1));
        }
    std::vector<int> cuts;
    for (int x = int(std::floor(double(reach.left()) / kSliceWidth)) * kSliceWidth;
         x <= reach.right(); x += kSliceWidth)
        cuts.push_back(std::max(x, reach.left()));
    for (const QRect& s : inside)
        for (int x : {s.left(), s.right() + 1})
            if (x > reach.left() && x <= reach.right())
                cuts.push_back(x);
    cuts.push_back(reach.right() + 1);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::optional<Loops> pieces; // the path's, prepared at the first piece to cut
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        const QRect piece(cuts[i], reach.top(), cuts[i + 1] - cuts[i], reach.height());
        if (!allows(piece))
            continue;
        // the deepest solid part across the whole piece: above its bottom the
        // piece is solid (whole pixels, filled as a rectangle), and the cut
        // there crosses only the piece's own straight sides
        int solidTo = reach.top() - 1;
        for (const QRect& s : inside)
            if (s.left() <= piece.left() && s.right() >= piece.right())
                solidTo = std::max(solidTo, s.bottom());
        const QRect above(piece.left(), reach.top(), piece.width(), solidTo + 1 - reach.top());
        const QRect below(piece.left(), solidTo + 1, piece.width(), reach.bottom() - solidTo);
        if (allows(above)) {
            // whole pixels: no smoothing, which would only round its edges
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, false);
            painter->fillRect(back.mapRect(QRectF(above)), brush);
            painter->restore();
        }
        if (allows(below)) {
            if (!pieces)
                pieces = prepared(path);
            painter->fillPath(cut(*pieces, path.fillRule(), back.mapRect(QRectF(below))), brush);
        }
    }
}

} // namespace WideFill
