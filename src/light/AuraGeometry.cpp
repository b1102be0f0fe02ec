#include "light/AuraGeometry.h"

#include "base/Math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace AuraGeometry {

std::vector<QPointF> points(double t)
{
    const double x = 2 * std::numbers::pi * t;
    const double a = 0.035 * std::sin(x / 11.7);
    const double b = 0.035 * std::sin(x / 13.3);
    return {{0, 0},
            {0.5 + a, 0},
            {1, 0},
            {0, 0.5 + b},
            {0.5 + 0.08 * std::sin(x / 9.1), 0.5 + 0.06 * std::sin(x / 7.3 + 1)},
            {1, 0.5 - a},
            {0, 1},
            {0.5 - b, 1},
            {1, 1}};
}

double maskAlpha(const QPointF& p)
{
    const double d = 2 * std::hypot(p.x() - 0.5, p.y() - 0.37);
    if (d >= 1)
        return 0;
    if (d <= 0.55)
        return 1 - d;
    return 0.45 * (1 - (d - 0.55) / 0.45);
}

double meshAlpha(const QPointF& p)
{
    static constexpr double grid[3][3] = {{0, 1, 0}, {1, 1, 1}, {0, 1, 0}};
    const double u = 2 * std::clamp(p.x(), 0.0, 1.0);
    const double v = 2 * std::clamp(p.y(), 0.0, 1.0);
    const int i = std::min(int(std::floor(u)), 1);
    const int j = std::min(int(std::floor(v)), 1);
    const double fu = u - i;
    const double fv = v - j;
    return (1 - fv) * ((1 - fu) * grid[j][i] + fu * grid[j][i + 1]) +
           fv * ((1 - fu) * grid[j + 1][i] + fu * grid[j + 1][i + 1]);
}

Placement placement(const QSizeF& notch, double offsetX, double a, double swell)
{
    const double W = notch.width();
    const double H = notch.height();
    const double wings = W + 12 + (H + 14) * 2 * std::clamp(a, 0.0, 1.0);
    const double width = wings + 18 * swell + 56;
    const double x0 = offsetX + 320 - width / 2;
    // the wing's artwork square: 14 pt in from the shell's left edge, 5 pt down
    const double artX = offsetX + 320 - (wings + 18 * swell) / 2 + 14;
    const double side = H - 10;
    return {.frame = QRectF(x0, 0, width, H + 22),
            .anchor = QPointF(artX + side / 2 - x0, 5 + side / 2)};
}

double fade(double ph)
{
    return 1 - Math::smoothstep(ph / 0.3);
}

bool present(bool lit, bool visible, double fade)
{
    return lit && visible && fade > 0.001;
}

double outerOpacity(double fade, bool lightAppearance, bool ember)
{
    return std::clamp(fade * (lightAppearance ? kLightDim : 1) * (ember ? kEmberDim : 1), 0.0, 1.0);
}

double kick(double t, double bpm, double energy)
{
    const double beat = 60 / bpm;
    return std::min(kInnerRest + 0.1 * energy * std::exp(-12 * (t - beat * std::floor(t / beat))),
                    kInnerPeak);
}

std::vector<double> kickKeyframes(double bpm, double energy)
{
    const double bar = 240 / bpm;
    std::vector<double> values;
    values.reserve(65);
    for (int i = 0; i <= 64; ++i)
        values.push_back(kick(bar * (i % 64) / 64, bpm, energy));
    return values;
}

double kickBegin(double layerNow, double bpm)
{
    const double bar = 240 / bpm;
    return bar * std::floor(layerNow / bar);
}

} // namespace AuraGeometry
