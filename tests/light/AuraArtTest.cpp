#include "light/AuraArt.h"

#include "light/AuraGeometry.h"
#include "light/MeshGradient.h"
#include "light/PaletteEngine.h"
#include "media/NowPlaying.h"
#include "support/PngDir.h"

#include <QColorSpace>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Every pixel of an 8-bit premultiplied image: a clear one stays all zero and
// no colour channel is above its alpha.
void expectPremultipliedSane(const QImage& image, const std::vector<QPoint>& clear)
{
    ASSERT_EQ(image.format(), QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* px = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x, px += 4) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            ASSERT_LE(px[0], px[3]);
            ASSERT_LE(px[1], px[3]);
            ASSERT_LE(px[2], px[3]);
        }
    }
    for (const QPoint& p : clear) {
        SCOPED_TRACE(testing::Message() << "clear pixel " << p.x() << "," << p.y());
        const uchar* px = image.constScanLine(p.y()) + 4 * p.x();
        EXPECT_EQ(px[0] | px[1] | px[2] | px[3], 0);
    }
}

TEST(AuraArt, QuantizedKeepsClearPixelsClearAndColourUnderAlpha)
{
    // linear P3 with the extended range the float render may carry
    struct Px
    {
        float r, g, b, a;
    };
    const Px row[] = {{0, 0, 0, 0},
                      {0.5f, 0.5f, 0.5f, 0.5f},
                      {2.0f, 1.5f, 0.3f, 0.8f},
                      {0.001f, 0, 0, 0.002f},
                      {1, 1, 1, 1},
                      {-0.2f, 0.1f, 0.1f, 0.3f},
                      {0.02f, 0.01f, 0.03f, 0.04f},
                      {0, 0, 0, 0}};
    QImage image(8, 64, QImage::Format_RGBA32FPx4_Premultiplied);
    image.setColorSpace(MeshGradient::linearP3());
    for (int y = 0; y < image.height(); ++y) {
        auto* out = reinterpret_cast<float*>(image.scanLine(y));
        for (int x = 0; x < 8; ++x)
            for (int c = 0; c < 4; ++c)
                out[4 * x + c] = (&row[x].r)[c];
    }
    const std::optional<QImage> q = AuraArt::quantized(image);
    ASSERT_TRUE(q.has_value());
    EXPECT_EQ(q->colorSpace(), QColorSpace(QColorSpace::DisplayP3));
    std::vector<QPoint> clear;
    for (int y = 0; y < 64; ++y) {
        clear.push_back({0, y});
        clear.push_back({7, y});
    }
    expectPremultipliedSane(*q, clear);
    // opaque white stays white whatever the noise
    EXPECT_EQ(q->pixelColor(4, 10).rgba(), qRgba(255, 255, 255, 255));
    EXPECT_FALSE(AuraArt::quantized(QImage()).has_value());
}

TEST(AuraArt, DitheredKeepsClearPixelsClearAndColourUnderAlpha)
{
    QImage image(32, 32, QImage::Format_RGBA8888_Premultiplied);
    image.setColorSpace(QColorSpace::DisplayP3);
    std::vector<QPoint> clear;
    for (int y = 0; y < 32; ++y) {
        uchar* px = image.scanLine(y);
        for (int x = 0; x < 32; ++x, px += 4) {
            const int a = (x * 8 + y) % 256;
            // colour at the alpha (the edge case) or just under it
            px[0] = uchar(a);
            px[1] = uchar(a * 3 / 4);
            px[2] = uchar(std::max(a - 1, 0));
            px[3] = uchar(a);
            if (a == 0)
                clear.push_back({x, y});
        }
    }
    ASSERT_FALSE(clear.empty());
    const std::optional<QImage> d = AuraArt::dithered(image);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->colorSpace(), QColorSpace(QColorSpace::DisplayP3));
    expectPremultipliedSane(*d, clear);
    EXPECT_NE(*d, image) << "the noise moved nothing";
    EXPECT_FALSE(AuraArt::dithered(QImage()).has_value());
}

PaletteSpec specWithL(double L)
{
    PaletteSpec s = PaletteSpec::mono();
    s.accent.L = L;
    return s;
}

TEST(AuraArtCache, KeepsEightPairsAndMovesARestoredPairToTheEnd)
{
    AuraArtCache cache;
    QImage image(1, 1, QImage::Format_RGBA8888_Premultiplied);
    for (int i = 0; i < 4; ++i)
        for (const bool ember : {false, true})
            cache.store(specWithL(0.1 * i), ember, image);
    ASSERT_EQ(cache.keys().size(), 8u);

    // storing an existing pair again moves it to the end without growing
    cache.store(specWithL(0), false, image);
    std::vector<AuraArtCache::Key> keys = cache.keys();
    ASSERT_EQ(keys.size(), 8u);
    EXPECT_EQ(keys.back(), (AuraArtCache::Key{specWithL(0), false}));
    EXPECT_EQ(keys.front(), (AuraArtCache::Key{specWithL(0), true}));

    // a ninth pair drops the oldest
    cache.store(specWithL(0.9), false, image);
    keys = cache.keys();
    ASSERT_EQ(keys.size(), 8u);
    EXPECT_FALSE(cache.find(specWithL(0), true).has_value());
    EXPECT_TRUE(cache.find(specWithL(0), false).has_value());
    EXPECT_EQ(keys.back(), (AuraArtCache::Key{specWithL(0.9), false}));
}

TEST(AuraGeometry, PointsAtTimeZeroAreTheGridButTheCentre)
{
    const std::vector<QPointF> p = AuraGeometry::points(0);
    ASSERT_EQ(p.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const QPointF grid(0.5 * (i % 3), 0.5 * (i / 3));
        if (i == 4) {
            EXPECT_DOUBLE_EQ(p[4].x(), 0.5);
            EXPECT_NEAR(p[4].y(), 0.5 + 0.06 * std::sin(1.0), 1e-12);
            EXPECT_NEAR(p[4].y(), 0.5505, 5e-5);
        } else {
            EXPECT_DOUBLE_EQ(p[std::size_t(i)].x(), grid.x());
            EXPECT_DOUBLE_EQ(p[std::size_t(i)].y(), grid.y());
        }
    }
}

// The interior light draws a 4 × 3 mesh with the same function.
TEST(MeshGradient, AnyGridCoversItsAreaAndPassesThroughItsColours)
{
    MeshGradient::Mesh mesh{.columns = 4, .rows = 3};
    const Lab red = Lab::fromLinearSRGB({0.8, 0.05, 0.05});
    const Lab blue = Lab::fromLinearSRGB({0.05, 0.05, 0.8});
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            mesh.points.push_back({col / 3.0, row / 2.0});
            mesh.colors.push_back({col < 2 ? red : blue, 1});
        }
    }
    mesh.points[5] += QPointF(0.04, 0.05); // an inner point off the grid
    const QImage image = MeshGradient::render(mesh, {120, 60}, MeshGradient::Output::p3Bytes);
    ASSERT_FALSE(image.isNull());
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 255) << x << "," << y;
    // the surface passes through its control points' colours
    const MeshGradient::Sample atPoint = MeshGradient::sample(mesh, mesh.points[5]);
    ASSERT_TRUE(atPoint.covered);
    EXPECT_NEAR(atPoint.color.L, red.L, 1e-6);
    EXPECT_NEAR(atPoint.color.a, red.a, 1e-6);
    const MeshGradient::Sample edge = MeshGradient::sample(mesh, {1, 0.25});
    EXPECT_NEAR(edge.color.b, blue.b, 1e-6);
    // a malformed mesh draws nothing
    mesh.colors.pop_back();
    EXPECT_TRUE(MeshGradient::render(mesh, {8, 8}, MeshGradient::Output::p3Bytes).isNull());
}

TEST(AuraArt, TheGlowHasClearCornersAndAnOpaqueMiddle)
{
    const MeshGradient::Mesh mesh = AuraArt::mesh(AuraArt::colors(Palette::neutral(), false));
    const QImage image = MeshGradient::render(mesh, {690, 108}, MeshGradient::Output::linearFloat);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.colorSpace(), MeshGradient::linearP3());
    const auto alpha = [&image](int x, int y) {
        return reinterpret_cast<const float*>(image.constScanLine(y))[4 * x + 3];
    };
    // the corner pixels' centres sit half a pixel in from the clear corners
    EXPECT_LT(alpha(0, 0), 0.02);
    EXPECT_LT(alpha(689, 107), 0.02);
    EXPECT_GT(alpha(345, 54), 0.99);
    EXPECT_GT(alpha(2, 54), 0.95);
}

// Both images of the neutral palette and of a demo cover's palette, for looking at.
TEST(AuraArt, SnapshotsOfBothImages)
{
    const QString dir = lightsPngDir();
    ASSERT_TRUE(QDir(dir).exists());
    const auto& track = NowPlaying::demoTracks()[0];
    const Palette cover(
        PaletteEngine::extract(NowPlaying::demoArtwork(0, track.hues), NowPlaying::demoKey(track)));
    const std::pair<const char*, Palette> palettes[] = {{"neutral", Palette::neutral()},
                                                        {"cover", cover}};
    for (const auto& [name, palette] : palettes) {
        SCOPED_TRACE(name);
        const AuraArt::Pair both = AuraArt::images(palette);
        EXPECT_TRUE(AuraArt::lastFloat());
        ASSERT_EQ(both.lit.size(), QSize(690, 108));
        ASSERT_EQ(both.ember.size(), QSize(690, 108));
        EXPECT_NE(both.lit, both.ember);
        EXPECT_EQ(both.lit.colorSpace(), QColorSpace(QColorSpace::SRgb));
        EXPECT_TRUE(both.lit.save(dir + QStringLiteral("/aura-%1-lit.png").arg(name)));
        EXPECT_TRUE(both.ember.save(dir + QStringLiteral("/aura-%1-ember.png").arg(name)));
    }
}

} // namespace
