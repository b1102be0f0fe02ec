#include "light/Palette.h"

#include <algorithm>
#include <cmath>

namespace {

double encode(double x)
{
    x = std::clamp(x, 0.0, 1.0);
    return x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1 / 2.4) - 0.055;
}

Lab::Rgb encoded(const Lab::Rgb& linear)
{
    return {encode(linear.r), encode(linear.g), encode(linear.b)};
}

QColor color(const Lab::Rgb& c)
{
    return QColor::fromRgbF(float(c.r), float(c.g), float(c.b), 1);
}

} // namespace

Lab Lab::fromLinearSRGB(const Rgb& c)
{
    const double l = std::cbrt(0.4122214708 * c.r + 0.5363325363 * c.g + 0.0514459929 * c.b);
    const double m = std::cbrt(0.2119034982 * c.r + 0.6806995451 * c.g + 0.1073969566 * c.b);
    const double s = std::cbrt(0.0883024619 * c.r + 0.2817188376 * c.g + 0.6299787005 * c.b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

Lab Lab::fromLCh(double L, double chroma, double hue)
{
    return {L, chroma * std::cos(hue), chroma * std::sin(hue)};
}

double Lab::chroma() const
{
    return std::sqrt(a * a + b * b);
}

double Lab::hue() const
{
    return a * a + b * b == 0 ? 0 : std::atan2(b, a);
}

Lab::Rgb Lab::linearSRGB() const
{
    const double l = L + 0.3963377774 * a + 0.2158037573 * b;
    const double m = L - 0.1055613458 * a - 0.0638541728 * b;
    const double s = L - 0.0894841775 * a - 1.2914855480 * b;
    const double l3 = l * l * l, m3 = m * m * m, s3 = s * s * s;
    return {4.0767416621 * l3 - 3.3077115913 * m3 + 0.2309699292 * s3,
            -1.2684380046 * l3 + 2.6097574011 * m3 - 0.3413193965 * s3,
            -0.0041960863 * l3 - 0.7034186147 * m3 + 1.7076147010 * s3};
}

Lab::Rgb Lab::linearP3() const
{
    const Rgb c = linearSRGB();
    return {0.8224621 * c.r + 0.177538 * c.g, 0.0331941 * c.r + 0.9668058 * c.g,
            0.0170827 * c.r + 0.0723974 * c.g + 0.9105199 * c.b};
}

bool Lab::inP3() const
{
    const Rgb c = linearP3();
    const auto ok = [](double x) { return x >= -0.0001 && x <= 1.0001; };
    return ok(c.r) && ok(c.g) && ok(c.b);
}

Lab::Rgb Lab::p3() const
{
    return encoded(linearP3());
}

Lab::Rgb Lab::sRGB() const
{
    return encoded(linearSRGB());
}

Lab Lab::fittedToP3() const
{
    if (inP3())
        return *this;
    const double h = hue();
    double lo = 0;
    double hi = chroma();
    for (int step = 0; step < 18; ++step) {
        const double mid = (lo + hi) / 2;
        if (fromLCh(L, mid, h).inP3())
            lo = mid;
        else
            hi = mid;
    }
    return fromLCh(L, lo, h);
}

const PaletteSpec& PaletteSpec::mono()
{
    static const PaletteSpec spec = [] {
        constexpr double pi = 3.14159265358979323846;
        const double hue = 250 * pi / 180;
        const double ga = 0.02 * std::cos(hue), gb = 0.02 * std::sin(hue);
        const double da = 0.012 * std::cos(hue), db = 0.012 * std::sin(hue);
        PaletteSpec s;
        s.glow = {Lab{0.72, ga, gb}, Lab{0.72, ga, gb}, Lab{0.72, ga, gb}};
        s.deep = {Lab{0.17, da, db}, Lab{0.145, da, db}, Lab{0.12, da, db}};
        s.accent = {0.8, ga, gb};
        s.isMono = true;
        return s;
    }();
    return spec;
}

Palette::Palette(const PaletteSpec& from)
    : accentP3(color(from.accent.p3()))
    , accent(color(from.accent.sRGB()))
    , isMono(from.isMono)
    , spec(from)
{
    for (size_t i = 0; i < 3; ++i) {
        glow[i] = color(from.glow[i].p3());
        deep[i] = color(from.deep[i].p3());
    }
}

const Palette& Palette::neutral()
{
    static const Palette palette(PaletteSpec::mono());
    return palette;
}

std::uint64_t SplitMix::next()
{
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double SplitMix::uniform()
{
    return double(next() >> 11) * 0x1.0p-53;
}
