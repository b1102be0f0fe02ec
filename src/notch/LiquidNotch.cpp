#include "notch/LiquidNotch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>

namespace {

constexpr double kBulgeHalf = 35; // the bump is 70 pt wide
constexpr double kBulgeInner = 14;
constexpr double kBulgeOuter = 21.7;

template <typename Path> void quad(Path& p, double x, double y, double cx, double cy)
{
    p.quadTo(QPointF(cx, cy), QPointF(x, y));
}

bool bulges(const ShellGeometry& g, double left, double right)
{
    return g.bulgeDepth > 0.5 && right - left > 2 * kBulgeHalf;
}

// The bottom edge between (left, y) and (right, y): the bulge when it is deep
// enough and the edge long enough, else the belly's sag toward the middle of
// the box. From left to right, the path standing at its left end, or the way
// the outline runs: from right to left, in the belly's pieces.
enum class Run { rightward, asOutline };

template <typename Path>
void bottomEdge(Path& p, const ShellGeometry& g, const QRectF& rect, const QRectF& box, double left,
                double right, double y, Run run = Run::rightward)
{
    if (bulges(g, left, right)) {
        const double d = g.bulgeDepth;
        double c = rect.center().x() + g.bulgeX;
        c = std::max(c, left + kBulgeHalf);
        c = std::min(c, right - kBulgeHalf);
        if (run == Run::asOutline) {
            p.lineTo(c + kBulgeHalf, y);
            p.cubicTo(QPointF(c + kBulgeInner, y), QPointF(c + kBulgeOuter, y + d),
                      QPointF(c, y + d));
            p.cubicTo(QPointF(c - kBulgeOuter, y + d), QPointF(c - kBulgeInner, y),
                      QPointF(c - kBulgeHalf, y));
            p.lineTo(left, y);
            return;
        }
        p.lineTo(c - kBulgeHalf, y);
        p.cubicTo(QPointF(c - kBulgeInner, y), QPointF(c - kBulgeOuter, y + d), QPointF(c, y + d));
        p.cubicTo(QPointF(c + kBulgeOuter, y + d), QPointF(c + kBulgeInner, y),
                  QPointF(c + kBulgeHalf, y));
        p.lineTo(right, y);
        return;
    }
    const LiquidNotch::Belly belly{.from = QPointF(left, y),
                                   .control = QPointF(box.center().x(), y + 2 * g.belly),
                                   .to = QPointF(right, y)};
    if (run == Run::asOutline)
        belly.append(p, 1, 0);
    else
        quad(p, right, y, belly.control.x(), belly.control.y());
}

} // namespace

QPointF LiquidNotch::Belly::at(double u) const
{
    const double v = 1 - u;
    return v * v * from + 2 * u * v * control + u * u * to;
}

template <typename Path> void LiquidNotch::Belly::append(Path& p, double u0, double u1) const
{
    const auto piece = [this, &p](double a, double b) {
        // the control point of the span from a to b (the quad's blossom)
        const QPointF c =
            (1 - a) * (1 - b) * from + (a * (1 - b) + b * (1 - a)) * control + a * b * to;
        p.quadTo(c, at(b));
    };
    const auto between = [u0, u1](double u) {
        return u0 < u1 ? u0 < u && u < u1 : u1 < u && u < u0;
    };
    // the meets, walked the way the curve runs
    const double first = (std::floor(from.x() / kPiece) + 1) * kPiece;
    const int count = first < to.x() ? int(std::ceil((to.x() - first) / kPiece)) : 0;
    if constexpr (std::is_same_v<Path, QPainterPath>)
        p.reserve(p.elementCount() + 3 * (count + 1));
    double start = u0;
    for (int i = 0; i < count; ++i) {
        const double x = first + (u0 > u1 ? count - 1 - i : i) * kPiece;
        const double meet = (x - from.x()) / (to.x() - from.x());
        if (between(meet)) {
            piece(start, meet);
            start = meet;
        }
    }
    if (start != u1)
        piece(start, u1);
}

QRectF LiquidNotch::box(const ShellGeometry& g, const QRectF& rect)
{
    return QRectF(rect.left() + rect.width() / 2 - g.width / 2 + g.offsetX, rect.top(), g.width,
                  g.height);
}

double LiquidNotch::effectiveBottomRadius(const ShellGeometry& g, const QRectF& b)
{
    const double t = g.topRadius;
    return std::min(
        {g.bottomRadius, std::max(0.0, (b.width() - 2 * t) / 2), std::max(0.0, b.height() - t)});
}

double LiquidNotch::straightTo(const ShellGeometry& g, const QRectF& rect)
{
    const QRectF b = box(g, rect);
    return std::min(b.bottom() - effectiveBottomRadius(g, b), b.bottom() + std::min(g.belly, 0.0));
}

QPainterPath LiquidNotch::path(const QRectF& rect) const
{
    const QRectF b = box(g, rect);
    const double t = g.topRadius;
    const double br = effectiveBottomRadius(g, b);
    QPainterPath p;
    p.moveTo(b.left(), b.top());
    p.lineTo(b.right(), b.top());
    quad(p, b.right() - t, b.top() + t, b.right() - t, b.top());
    p.lineTo(b.right() - t, b.bottom() - br);
    quad(p, b.right() - t - br, b.bottom(), b.right() - t, b.bottom());
    bottomEdge(p, g, rect, b, b.left() + t + br, b.right() - t - br, b.bottom(), Run::asOutline);
    quad(p, b.left() + t, b.bottom() - br, b.left() + t, b.bottom());
    p.lineTo(b.left() + t, b.top() + t);
    quad(p, b.left(), b.top(), b.left() + t, b.top());
    p.closeSubpath();
    return p;
}

namespace {

// shoulder() and below(), written to a path or a pen alike
template <typename Path>
void writeShoulder(Path& p, const ShellGeometry& g, const QRectF& rect, Qt::Edge side, double inner,
                   double foot)
{
    const QRectF b = LiquidNotch::box(g, rect);
    const double t = g.topRadius;
    // each curve runs the way path() runs it
    if (side == Qt::LeftEdge) {
        p.moveTo(QPointF(inner, foot));
        p.lineTo(b.left() + t, foot);
        p.lineTo(b.left() + t, b.top() + t);
        quad(p, b.left(), b.top(), b.left() + t, b.top());
        p.lineTo(inner, b.top());
    } else {
        p.moveTo(QPointF(inner, b.top()));
        p.lineTo(b.right(), b.top());
        quad(p, b.right() - t, b.top() + t, b.right() - t, b.top());
        p.lineTo(b.right() - t, foot);
        p.lineTo(inner, foot);
    }
    p.closeSubpath();
}

template <typename Path>
void writeBelow(Path& p, const ShellGeometry& g, const QRectF& rect, double waist)
{
    const QRectF b = LiquidNotch::box(g, rect);
    const double t = g.topRadius;
    const double br = LiquidNotch::effectiveBottomRadius(g, b);
    const double left = b.left() + t;
    const double right = b.right() - t;
    // the way path() runs: from right to left
    p.moveTo(QPointF(right, waist));
    p.lineTo(right, b.bottom() - br);
    quad(p, right - br, b.bottom(), right, b.bottom());
    bottomEdge(p, g, rect, b, left + br, right - br, b.bottom(), Run::asOutline);
    quad(p, left, b.bottom() - br, left, b.bottom());
    p.lineTo(left, waist);
    p.closeSubpath();
}

} // namespace

QPainterPath LiquidNotch::shoulder(const ShellGeometry& g, const QRectF& rect, Qt::Edge side,
                                   double inner, double foot)
{
    QPainterPath p;
    writeShoulder(p, g, rect, side, inner, foot);
    return p;
}

void LiquidNotch::shoulder(const ShellGeometry& g, const QRectF& rect, Qt::Edge side, double inner,
                           double foot, Pen& pen)
{
    writeShoulder(pen, g, rect, side, inner, foot);
}

QPainterPath LiquidNotch::below(const ShellGeometry& g, const QRectF& rect, double waist)
{
    QPainterPath p;
    writeBelow(p, g, rect, waist);
    return p;
}

void LiquidNotch::below(const ShellGeometry& g, const QRectF& rect, double waist, Pen& pen)
{
    writeBelow(pen, g, rect, waist);
}

QRectF LiquidNotch::reach(const ShellGeometry& g, const QRectF& rect)
{
    // every point of the path lies in its box but for the bottom edge's
    // control points (the belly's at twice its bend, the bulge's at its
    // depth) and, on an outline smaller than its top corners, those corners
    const QRectF b = box(g, rect);
    const double t = g.topRadius;
    return QRectF(
        QPointF(std::min(b.left(), b.right() - t), b.top()),
        QPointF(std::max(b.right(), b.left() + t),
                std::max(b.bottom() + std::max({0.0, 2 * g.belly, g.bulgeDepth}), b.top() + t)));
}

namespace {

// How far in from its box the outline's side runs at height y: the top
// corners flare outward (so t is the most there), the bottom ones round in
// along their quad.
double insetAt(const ShellGeometry& g, const QRectF& box, double y)
{
    const double t = g.topRadius;
    const double br = LiquidNotch::effectiveBottomRadius(g, box);
    const double corner = box.bottom() - br;
    if (y <= corner || br <= 0)
        return t;
    const double u = 1 - std::sqrt(std::max(0.0, 1 - (y - corner) / br));
    return t + br * u * u;
}

constexpr int kCornerSteps = 4; // the rounded corners' staircase in cores()

} // namespace

namespace {

// cores(), on the stack
using Cores = std::array<QRectF, kCornerSteps + 1>;

Cores coresOf(const ShellGeometry& g, const QRectF& rect)
{
    const QRectF b = LiquidNotch::box(g, rect);
    const double br = LiquidNotch::effectiveBottomRadius(g, b);
    // a belly bent upward lifts the middle of the bottom edge
    const double floor = b.bottom() + std::min(g.belly, 0.0);
    Cores out;
    for (int k = 0; k <= kCornerSteps; ++k) {
        // down to a step of the corners, as wide as the corners let it be there
        const double y = b.bottom() - br + br * k / kCornerSteps;
        const double in = insetAt(g, b, y) + 1;
        const QRectF r(QPointF(b.left() + in, b.top()),
                       QPointF(b.right() - in, std::min(y, floor) - 1));
        out[size_t(k)] = r.isValid() ? r : QRectF();
    }
    return out;
}

} // namespace

QList<QRectF> LiquidNotch::cores(const ShellGeometry& g, const QRectF& rect)
{
    const Cores c = coresOf(g, rect);
    return QList<QRectF>(c.begin(), c.end());
}

bool LiquidNotch::holds(const ShellGeometry& g, const QRectF& rect, const QRectF& r)
{
    const QRectF b = box(g, rect);
    // the bottom edge never runs above its ends but where a belly bends it up
    if (r.bottom() > b.bottom() + std::min(g.belly, 0.0) - 1)
        return false;
    // the sides stand furthest in at the rectangle's lowest point
    const double in = insetAt(g, b, std::max(r.bottom(), b.top())) + 1;
    return r.left() >= b.left() + in && r.right() <= b.right() - in;
}

QList<QRectF> LiquidNotch::changed(const ShellGeometry& from, const ShellGeometry& to,
                                   const QRectF& rect)
{
    if (from == to)
        return {};
    // whole points: the reach rounded out, what both fill rounded in
    const QRectF reach = (LiquidNotch::reach(from, rect) | LiquidNotch::reach(to, rect))
                             .adjusted(-1, 0, 1, 1)
                             .toAlignedRect();
    const Cores a = coresOf(from, rect);
    const Cores b = coresOf(to, rect);
    // The shared cores narrow as they reach further down: a staircase from
    // the top edge. Each step leaves the reach beside it on both sides; below
    // the last one the whole width changes.
    QList<QRectF> out;
    out.reserve(2 * qsizetype(a.size()) + 1);
    const auto add = [&out](double l, double t, double r, double b) {
        if (r > l && b > t)
            out << QRectF(QPointF(l, t), QPointF(r, b));
    };
    double top = reach.top();
    double left = reach.left();
    double right = reach.right();
    for (size_t k = 0; k < a.size(); ++k) {
        const QRectF both = a[k] & b[k];
        const double bottom = std::floor(both.bottom());
        if (both.isEmpty() || bottom <= top)
            continue;
        // a step never widens the one above it
        left = std::max(left, std::ceil(both.left()));
        right = std::min(right, std::floor(both.right()));
        if (right <= left)
            break;
        add(reach.left(), top, left, bottom);
        add(right, top, reach.right(), bottom);
        top = bottom;
    }
    add(reach.left(), top, reach.right(), reach.bottom());
    return out;
}

QPainterPath LiquidNotch::rimPath(const ShellGeometry& g, const QRectF& rect, double o)
{
    const QRectF b = box(g, rect);
    const double t = g.topRadius;
    const double br = effectiveBottomRadius(g, b);
    const double xl = b.left() + t - o;
    const double xr = b.right() - t + o;
    const double y = b.bottom() + o;
    const double rr = std::max(0.0, br + o);
    QPainterPath p;
    p.moveTo(b.left() - o, b.top());
    quad(p, xl, b.top() + t, xl, b.top());
    p.lineTo(xl, y - rr);
    quad(p, xl + rr, y, xl, y);
    bottomEdge(p, g, rect, b, xl + rr, xr - rr, y);
    quad(p, xr, y - rr, xr, y);
    p.lineTo(xr, b.top() + t);
    quad(p, b.right() + o, b.top(), xr, b.top());
    return p;
}

QPainterPath LiquidNotch::bottomContour(const ShellGeometry& g, const QRectF& rect)
{
    const QRectF b = box(g, rect);
    const double t = g.topRadius;
    const double br = effectiveBottomRadius(g, b);
    const double y2 = b.bottom() - 2;
    QPainterPath p;
    p.moveTo(b.left() + t + 2, b.bottom() - br);
    quad(p, b.left() + t + br, y2, b.left() + t + 2, y2);
    quad(p, b.right() - t - br, y2, b.center().x(), y2 + 2 * g.belly);
    quad(p, b.right() - t - 2, b.bottom() - br, b.right() - t - 2, y2);
    return p;
}

QRectF LiquidNotch::rimReach(const ShellGeometry& g, const QRectF& rect, double outset,
                             double width)
{
    const double m = width / 2 + 1;
    return rimPath(g, rect, outset).controlPointRect().adjusted(-m, -m, m, m);
}

LiquidNotch::Halves LiquidNotch::rimHalves(const ShellGeometry& g, const QRectF& rect, double o)
{
    const QRectF b = box(g, rect);
    const double t = g.topRadius;
    const double br = effectiveBottomRadius(g, b);
    const double y = b.bottom() + o;
    const double rr = br + o; // not clamped: the sweep follows the outset as given
    const double xl = b.left() + t - o;
    const double xr = b.right() - t + o;
    Halves h;
    h.left.moveTo(b.center().x(), y);
    h.left.lineTo(xl + rr, y);
    quad(h.left, xl, y - rr, xl, y);
    h.left.lineTo(xl, b.top() + t);
    quad(h.left, b.left() - o, b.top(), xl, b.top());
    h.right.moveTo(b.center().x(), y);
    h.right.lineTo(xr - rr, y);
    quad(h.right, xr, y - rr, xr, y);
    h.right.lineTo(xr, b.top() + t);
    quad(h.right, b.right() + o, b.top(), xr, b.top());
    return h;
}

QPainterPath NotchShape::path(const QRectF& r) const
{
    const double t = topRadius;
    const double b = bottomRadius;
    QPainterPath p;
    p.moveTo(r.left(), r.top());
    quad(p, r.left() + t, r.top() + t, r.left() + t, r.top());
    p.lineTo(r.left() + t, r.bottom() - b);
    quad(p, r.left() + t + b, r.bottom(), r.left() + t, r.bottom());
    p.lineTo(r.right() - t - b, r.bottom());
    quad(p, r.right() - t, r.bottom() - b, r.right() - t, r.bottom());
    p.lineTo(r.right() - t, r.top() + t);
    quad(p, r.right(), r.top(), r.right() - t, r.top());
    p.closeSubpath();
    return p;
}
