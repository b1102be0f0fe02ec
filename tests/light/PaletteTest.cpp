#include "light/PaletteEngine.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace {

QImage solid(const QColor& colour, int side = 32)
{
    QImage image(side, side, QImage::Format_RGBA8888_Premultiplied);
    image.fill(colour);
    return image;
}

// Left half one colour, right half the other; 32 × 32, so nothing is resampled.
QImage halves(const QColor& left, const QColor& right)
{
    QImage image = solid(left);
    for (int y = 0; y < 32; ++y)
        for (int x = 16; x < 32; ++x)
            image.setPixelColor(x, y, right);
    return image;
}

double hueGap(double x, double y)
{
    return std::abs(std::remainder(x - y, 2 * M_PI));
}

TEST(Lab, FittedToP3KeepsLightnessAndHue)
{
    struct Case
    {
        const char* name;
        Lab in;
    };
    const Case cases[] = {
        {"mid_grey", {0.5, 0, 0}},
        {"soft_orange", {0.7, 0.05, 0.06}},
        {"vivid_blue_far_out", {0.72, -0.1, -0.3}},
        {"vivid_red_far_out", {0.72, 0.35, 0.05}},
        {"dark_green_out", {0.12, -0.2, 0.15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Lab out = c.in.fittedToP3();
        EXPECT_TRUE(out.inP3());
        if (c.in.inP3()) {
            EXPECT_EQ(out, c.in); // bit for bit
            continue;
        }
        EXPECT_EQ(out.L, c.in.L);
        EXPECT_LT(out.chroma(), c.in.chroma());
        EXPECT_LT(hueGap(out.hue(), c.in.hue()), 1e-9);
        // close to the gamut's edge: a little more chroma leaves it
        EXPECT_FALSE(Lab::fromLCh(out.L, out.chroma() + 0.002, out.hue()).inP3());
    }
}

TEST(PaletteEngine, HashAndGeneratorMatchThePublishedValues)
{
    EXPECT_EQ(PaletteEngine::fnv1a(QString()), 14695981039346656037ull);
    EXPECT_EQ(PaletteEngine::fnv1a(QStringLiteral("a")), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(PaletteEngine::fnv1a(QStringLiteral("foobar")), 0x85944171f73967e8ull);
    SplitMix rng{1234567};
    for (const std::uint64_t want :
         {6457827717110365317ull, 3203168211198807973ull, 9817491932198370423ull,
          4593380528125082431ull, 16408922859458223821ull})
        EXPECT_EQ(rng.next(), want);
}

TEST(PaletteEngine, KmeansTiesGoToTheLowestCentre)
{
    // every point equal: every centre coincides, and each point picks centre 0
    const std::vector<Lab> points(10, Lab{0.5, 0.1, 0.1});
    SplitMix rng{7};
    const auto clusters = PaletteEngine::kmeans(points, 6, 8, rng);
    ASSERT_EQ(clusters.centres.size(), 6u);
    EXPECT_EQ(clusters.counts, (std::vector<int>{10, 0, 0, 0, 0, 0}));
    SplitMix again{7};
    EXPECT_EQ(PaletteEngine::kmeans(points, 6, 0, again).counts, std::vector<int>(6, 0));
}

TEST(PaletteEngine, TooFewVisiblePixelsGiveMono)
{
    QImage fivePixels = solid(Qt::transparent);
    QImage sixPixels = solid(Qt::transparent);
    for (int x = 0; x < 6; ++x) {
        if (x < 5)
            fivePixels.setPixelColor(x, 0, QColor(220, 40, 40));
        sixPixels.setPixelColor(x, 0, QColor(220, 40, 40));
    }
    struct Case
    {
        const char* name;
        QImage image;
        bool mono;
    };
    const Case cases[] = {
        {"null_image", QImage(), true},
        {"transparent", solid(Qt::transparent), true},
        {"half_alpha_below_floor", solid(QColor(220, 40, 40, 127)), true},
        {"five_opaque_pixels", fivePixels, true},
        {"six_opaque_pixels", sixPixels, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PaletteSpec spec = PaletteEngine::extract(c.image, QStringLiteral("k"));
        EXPECT_EQ(spec.isMono, c.mono);
        if (c.mono) {
            EXPECT_EQ(spec, PaletteSpec::mono());
        }
    }
}

TEST(PaletteEngine, OneHueGivesThreeEqualGlowsTwoHuesRepeatTheSecond)
{
    const PaletteSpec one = PaletteEngine::extract(solid(QColor(200, 60, 40)), QStringLiteral("k"));
    EXPECT_FALSE(one.isMono);
    EXPECT_EQ(one.glow[0], one.glow[1]);
    EXPECT_EQ(one.glow[1], one.glow[2]);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(one.deep[i].L, (std::array{0.17, 0.145, 0.12}[i]));
        EXPECT_LT(hueGap(one.deep[i].hue(), one.glow[0].hue()), 1e-9);
        EXPECT_TRUE(one.deep[i].inP3());
    }

    const PaletteSpec two = PaletteEngine::extract(halves(QColor(200, 60, 40), QColor(40, 90, 210)),
                                                   QStringLiteral("k"));
    EXPECT_FALSE(two.isMono);
    EXPECT_NE(two.glow[0], two.glow[1]);
    EXPECT_EQ(two.glow[2], two.glow[1]);
}

TEST(PaletteEngine, GlowChromaIsClampedBeforeFitting)
{
    struct Case
    {
        const char* name;
        QColor cover;
        double want; // chroma before fitting
    };
    const Case cases[] = {
        {"dull_rises_to_010", QColor(150, 128, 118), 0.10},
        {"vivid_falls_to_022", QColor(0, 0, 255), 0.22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage cover = solid(c.cover);
        const Lab source = PaletteEngine::pixels(cover).front();
        // the cover lies beyond the clamp it tests, and counts as vivid
        EXPECT_GE(source.chroma(), 0.03);
        EXPECT_TRUE(c.want == 0.10 ? source.chroma() < 0.10 : source.chroma() > 0.22);
        const PaletteSpec spec = PaletteEngine::extract(cover, QStringLiteral("k"));
        const Lab want = Lab::fromLCh(0.72, c.want, source.hue()).fittedToP3();
        EXPECT_EQ(spec.glow[0].L, 0.72);
        EXPECT_NEAR(spec.glow[0].a, want.a, 1e-9);
        EXPECT_NEAR(spec.glow[0].b, want.b, 1e-9);
    }
}

TEST(PaletteEngine, NearWhiteWeighsAlmostNothingAboveTheLimitOnly)
{
    const Lab at{0.92, 0.05, 0.05};
    const Lab above{0.92 + 1e-9, 0.05, 0.05};
    EXPECT_NEAR(PaletteEngine::score(above, 100) / PaletteEngine::score(at, 100), 0.05, 1e-6);
}

} // namespace
