#include "light/MeshGradient.h"

#include <QColorSpace>

#include <algorithm>
#include <array>
#include <cmath>

namespace MeshGradient {
namespace {

using Vec4 = std::array<double, 4>;

// Catmull-Rom through v at parameter u in 0…n-1; the end tangents are the
// one-sided differences, so a straight row stays straight.
template <typename Get> double spline(int n, double u, Get v)
{
    const int i = std::clamp(int(std::floor(u)), 0, n - 2);
    const double f = u - i;
    const auto tangent = [&](int k) {
        if (k == 0)
            return v(1) - v(0);
        if (k == n - 1)
            return v(n - 1) - v(n - 2);
        return (v(k + 1) - v(k - 1)) / 2;
    };
    const double f2 = f * f;
    const double f3 = f2 * f;
    return (2 * f3 - 3 * f2 + 1) * v(i) + (f3 - 2 * f2 + f) * tangent(i) +
           (-2 * f3 + 3 * f2) * v(i + 1) + (f3 - f2) * tangent(i + 1);
}

// The tensor spline of one component over the grid at (s, t) in grid units.
template <typename Comp> double surface(const Mesh& m, double s, double t, Comp comp)
{
    return spline(m.rows, t, [&](int row) {
        return spline(m.columns, s, [&](int col) { return comp(row * m.columns + col); });
    });
}

QPointF position(const Mesh& m, double s, double t)
{
    return {surface(m, s, t, [&](int k) { return m.points[std::size_t(k)].x(); }),
            surface(m, s, t, [&](int k) { return m.points[std::size_t(k)].y(); })};
}

// Premultiplied Oklab and alpha.
Vec4 colorAt(const Mesh& m, double s, double t)
{
    Vec4 out{};
    for (int c = 0; c < 4; ++c)
        out[std::size_t(c)] = surface(m, s, t, [&](int k) {
            const Stop& stop = m.colors[std::size_t(k)];
            switch (c) {
            case 0:
                return stop.color.L * stop.alpha;
            case 1:
                return stop.color.a * stop.alpha;
            case 2:
                return stop.color.b * stop.alpha;
            default:
                return stop.alpha;
            }
        });
    return out;
}

// Newton's method from a guess in grid units; the surface is close to the
// grid, so a few steps land within a thousandth of a pixel.
bool solve(const Mesh& m, const QPointF& p, double& s, double& t)
{
    const double smax = m.columns - 1;
    const double tmax = m.rows - 1;
    constexpr double h = 1e-4;
    for (int step = 0; step < 12; ++step) {
        const QPointF at = position(m, s, t);
        const QPointF err = at - p;
        if (std::abs(err.x()) < 1e-7 && std::abs(err.y()) < 1e-7)
            return true;
        const QPointF ds = (position(m, s + h, t) - at) / h;
        const QPointF dt = (position(m, s, t + h) - at) / h;
        const double det = ds.x() * dt.y() - dt.x() * ds.y();
        if (std::abs(det) < 1e-12)
            return false;
        s -= (err.x() * dt.y() - err.y() * dt.x()) / det;
        t -= (ds.x() * err.y() - ds.y() * err.x()) / det;
        s = std::clamp(s, -0.5, smax + 0.5);
        t = std::clamp(t, -0.5, tmax + 0.5);
    }
    const QPointF err = position(m, s, t) - p;
    return std::hypot(err.x(), err.y()) < 1e-5;
}

double encode(double c)
{
    c = std::max(c, 0.0);
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

} // namespace

bool Mesh::valid() const
{
    const std::size_t n = std::size_t(columns) * std::size_t(std::max(rows, 0));
    return columns >= 2 && rows >= 2 && points.size() == n && colors.size() == n;
}

QColorSpace linearP3()
{
    return QColorSpace(QColorSpace::Primaries::DciP3D65, QColorSpace::TransferFunction::Linear);
}

Sample sample(const Mesh& mesh, const QPointF& p)
{
    if (!mesh.valid())
        return {};
    double s = std::clamp(p.x(), 0.0, 1.0) * (mesh.columns - 1);
    double t = std::clamp(p.y(), 0.0, 1.0) * (mesh.rows - 1);
    const double eps = 1e-6;
    if (!solve(mesh, p, s, t) || s < -eps || t < -eps || s > mesh.columns - 1 + eps ||
        t > mesh.rows - 1 + eps)
        return {};
    const Vec4 c =
        colorAt(mesh, std::clamp(s, 0.0, mesh.columns - 1.0), std::clamp(t, 0.0, mesh.rows - 1.0));
    const double alpha = std::clamp(c[3], 0.0, 1.0);
    Sample out{.alpha = alpha, .covered = true};
    if (c[3] > 1e-9)
        out.color = Lab{c[0] / c[3], c[1] / c[3], c[2] / c[3]};
    return out;
}

QImage render(const Mesh& mesh, const QSize& pixels, Output output)
{
    if (!mesh.valid() || pixels.isEmpty())
        return {};
    const bool linear = output == Output::linearFloat;
    QImage image(pixels, linear ? QImage::Format_RGBA32FPx4_Premultiplied
                                : QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    image.setColorSpace(linear ? linearP3() : QColorSpace(QColorSpace::DisplayP3));
    const int w = pixels.width();
    const int h = pixels.height();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Sample px = sample(mesh, QPointF((x + 0.5) / w, (y + 0.5) / h));
            if (!px.covered || px.alpha <= 0)
                continue;
            const Lab::Rgb rgb = px.color.linearP3();
            const double a = px.alpha;
            if (linear) {
                float* out = reinterpret_cast<float*>(image.scanLine(y)) + 4 * x;
                out[0] = float(rgb.r * a);
                out[1] = float(rgb.g * a);
                out[2] = float(rgb.b * a);
                out[3] = float(a);
            } else {
                uchar* out = image.scanLine(y) + 4 * x;
                const auto byte = [a](double c) {
                    return uchar(std::lround(std::clamp(encode(c), 0.0, 1.0) * a * 255));
                };
                out[0] = byte(rgb.r);
                out[1] = byte(rgb.g);
                out[2] = byte(rgb.b);
                out[3] = uchar(std::lround(a * 255));
            }
        }
    }
    return image;
}

} // namespace MeshGradient
