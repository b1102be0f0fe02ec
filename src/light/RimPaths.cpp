#include "light/RimPaths.h"

#include <QPainterPathStroker>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {

struct Polyline
{
    QPolygonF points;
    std::vector<double> at; // length from the start to each point
    double length() const { return at.empty() ? 0 : at.back(); }
};

Polyline flatten(const QPainterPath& path)
{
    Polyline out;
    const QList<QPolygonF> parts = path.toSubpathPolygons();
    if (parts.isEmpty())
        return out;
    out.points = parts.first();
    out.at.reserve(size_t(out.points.size()));
    double sum = 0;
    for (qsizetype i = 0; i < out.points.size(); ++i) {
        if (i > 0)
            sum += QLineF(out.points[i - 1], out.points[i]).length();
        out.at.push_back(sum);
    }
    return out;
}

// The point at length s, and the index of the first point past it.
std::pair<QPointF, qsizetype> pointAt(const Polyline& line, double s)
{
    const auto it = std::lower_bound(line.at.begin(), line.at.end(), s);
    if (it == line.at.begin())
        return {line.points.first(), 1};
    if (it == line.at.end())
        return {line.points.last(), line.points.size()};
    const qsizetype i = it - line.at.begin();
    const double seg = line.at[size_t(i)] - line.at[size_t(i - 1)];
    const double t = seg > 0 ? (s - line.at[size_t(i - 1)]) / seg : 0;
    const QPointF p = line.points[i - 1] + (line.points[i] - line.points[i - 1]) * t;
    return {p, i};
}

} // namespace

namespace RimPaths {

QPainterPath trimmed(const QPainterPath& path, double from, double to)
{
    const Polyline line = flatten(path);
    from = std::clamp(from, 0.0, 1.0);
    to = std::clamp(to, 0.0, 1.0);
    QPainterPath out;
    if (line.points.size() < 2 || to < from)
        return out;
    const double total = line.length();
    const auto [start, first] = pointAt(line, from * total);
    const auto [end, last] = pointAt(line, to * total);
    out.moveTo(start);
    for (qsizetype i = first; i < last; ++i) {
        if (line.at[size_t(i)] > from * total && line.at[size_t(i)] < to * total)
            out.lineTo(line.points[i]);
    }
    out.lineTo(end);
    return out;
}

std::optional<QPointF> endPoint(const QPainterPath& path, double to)
{
    const Polyline line = flatten(path);
    if (line.points.isEmpty())
        return std::nullopt;
    return pointAt(line, std::clamp(to, 0.0, 1.0) * line.length()).first;
}

QPainterPath ring(const QRectF& r, double radius)
{
    const double k = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    const double d = 2 * k;
    QPainterPath p;
    p.moveTo(r.center().x(), r.top());
    p.lineTo(r.right() - k, r.top());
    p.arcTo(QRectF(r.right() - d, r.top(), d, d), 90, -90);
    p.lineTo(r.right(), r.bottom() - k);
    p.arcTo(QRectF(r.right() - d, r.bottom() - d, d, d), 0, -90);
    p.lineTo(r.left() + k, r.bottom());
    p.arcTo(QRectF(r.left(), r.bottom() - d, d, d), 270, -90);
    p.lineTo(r.left(), r.top() + k);
    p.arcTo(QRectF(r.left(), r.top(), d, d), 180, -90);
    p.closeSubpath();
    return p;
}

std::vector<QPointF> sample(const QPainterPath& path)
{
    const Polyline line = flatten(path);
    std::vector<QPointF> out;
    if (line.points.isEmpty())
        return out;
    out.reserve(97);
    for (int i = 0; i <= 96; ++i)
        out.push_back(pointAt(line, i / 96.0 * line.length()).first);
    return out;
}

double nearest(const QPointF& point, const std::vector<QPointF>& samples)
{
    if (samples.size() < 2)
        return 0;
    size_t best = 0;
    double bestD = QLineF(point, samples[0]).length();
    for (size_t i = 1; i < samples.size(); ++i) {
        const double d = QLineF(point, samples[i]).length();
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return double(best) / double(samples.size() - 1);
}

QPainterPath hitShape(const QPainterPath& path)
{
    QPainterPathStroker stroker;
    stroker.setWidth(14);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    stroker.setMiterLimit(10);
    return stroker.createStroke(path);
}

} // namespace RimPaths
