#pragma once

#include <QColor>

#include <array>
#include <cstdint>

// A colour in Oklab: L lightness (0 black … 1 white), a and b the opponent axes.
struct Lab
{
    double L = 0;
    double a = 0;
    double b = 0;

    struct Rgb
    {
        double r = 0;
        double g = 0;
        double b = 0;
        bool operator==(const Rgb&) const = default;
    };

    static Lab fromLinearSRGB(const Rgb& rgb);
    static Lab fromLCh(double L, double chroma, double hue);

    double chroma() const;
    double hue() const;     // radians; 0 for a grey
    Rgb linearSRGB() const; // unclamped
    Rgb linearP3() const;   // unclamped
    bool inP3() const;      // each linear P3 channel within −0.0001…1.0001
    Rgb p3() const;         // encoded Display P3 components, clamped to 0…1
    Rgb sRGB() const;       // encoded sRGB components, clamped to 0…1
    // Same lightness and hue, chroma shrunk until the colour fits Display P3.
    Lab fittedToP3() const;

    bool operator==(const Lab&) const = default;
};

// A palette in Oklab: what is cached and compared.
struct PaletteSpec
{
    std::array<Lab, 3> glow;
    std::array<Lab, 3> deep;
    Lab accent;
    bool isMono = false;

    // The cool grey of covers that give no colour.
    static const PaletteSpec& mono();
    bool operator==(const PaletteSpec&) const = default;
};

// The drawable form of a spec. The glow, deep and accentP3 colours carry
// Display P3 components, for light baked into P3 images; `accent` is the same
// accent converted to sRGB, for plain drawing on the sRGB screen. Two palettes
// are equal when their specs are.
struct Palette
{
    explicit Palette(const PaletteSpec& spec);

    std::array<QColor, 3> glow;
    std::array<QColor, 3> deep;
    QColor accentP3;
    QColor accent;
    bool isMono = false;
    PaletteSpec spec;

    static const Palette& neutral();
    bool operator==(const Palette& other) const { return spec == other.spec; }
};

// The SplitMix64 generator that seeds the clustering.
struct SplitMix
{
    std::uint64_t state = 0;

    std::uint64_t next();
    double uniform(); // [0, 1)
};
