#include "light/InteriorArt.h"

#include "light/Palette.h"
#include "support/Until.h"

#include <QColorSpace>
#include <QImage>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <vector>

namespace {

Palette artPaletteOf(double hue)
{
    PaletteSpec spec = PaletteSpec::mono();
    spec.deep = {Lab::fromLCh(0.3, 0.08, hue), Lab::fromLCh(0.25, 0.07, hue + 1),
                 Lab::fromLCh(0.2, 0.06, hue + 2)};
    return Palette(spec);
}

// A store whose bakes are counted and can be made to fail; the images are tiny.
struct InteriorArtRig
{
    int bakes = 0;
    bool fail = false;
    InteriorArt::Store store{{
        .render =
            [this](const std::vector<Lab>&) {
                ++bakes;
                QImage raw(4, 4, QImage::Format_RGBA32FPx4_Premultiplied);
                raw.fill(Qt::black);
                return raw;
            },
        .finish = [this](const QImage& raw) -> std::optional<QImage> {
            if (fail)
                return std::nullopt;
            return raw;
        },
    }};

    // A bake still finishing on the pool would read `fail` and post its result
    // after the rig is gone.
    ~InteriorArtRig() { QThreadPool::globalInstance()->waitForDone(); }

    void settle(const Palette& p)
    {
        ASSERT_TRUE(until([&] { return !store.baking(p.spec); }));
    }
};

TEST(InteriorArt, FinishedBakeHasItsMarginAndRepeatsTheEdges)
{
    const Palette p = artPaletteOf(0.5);
    const QImage raw = InteriorArt::render({p.spec.deep.begin(), p.spec.deep.end()});
    ASSERT_FALSE(raw.isNull());
    EXPECT_EQ(raw.size(), QSize(1040, 304));
    const std::optional<QImage> done = InteriorArt::finish(raw);
    ASSERT_TRUE(done.has_value());
    EXPECT_EQ(done->size(), QSize(1164, 340));
    EXPECT_EQ(done->colorSpace(), QColorSpace(QColorSpace::SRgb));
    // opaque everywhere (the bake is over black), and the top margin is the
    // top row's black, not a clear band
    EXPECT_EQ(qAlpha(done->pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(done->pixel(1163, 339)), 255);
    EXPECT_LE(qRed(done->pixel(600, 2)), 2);
    // the light pools lower left, and the left margin carries it on
    const QRgb lit = done->pixel(62 + 60, 18 + 250);
    EXPECT_GT(qRed(lit) + qGreen(lit) + qBlue(lit), 30);
    const QRgb margin = done->pixel(5, 18 + 250);
    EXPECT_GT(qRed(margin) + qGreen(margin) + qBlue(margin), 30);
    EXPECT_FALSE(InteriorArt::finish(QImage()).has_value());
}

TEST(InteriorArtStore, TwoRequestsDuringOneBakeShareIt)
{
    InteriorArtRig rig;
    const Palette p = artPaletteOf(1);
    std::vector<int> calls;
    rig.store.request(p, [&](const QImage&) { calls.push_back(1); });
    rig.store.request(p, [&](const QImage&) { calls.push_back(2); });
    ASSERT_TRUE(until([&] { return int(calls.size()) == 2; }));
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_EQ(rig.bakes, 1);
    EXPECT_EQ(rig.store.version(), 1);
    // cached now: answered at once, no bake
    rig.store.request(p, [&](const QImage&) { calls.push_back(3); });
    EXPECT_EQ(calls.back(), 3);
    EXPECT_EQ(rig.bakes, 1);
}

TEST(InteriorArtStore, FifthPaletteEvictsTheOldest)
{
    InteriorArtRig rig;
    std::vector<Palette> palettes;
    for (int i = 0; i < 5; ++i) {
        palettes.push_back(artPaletteOf(0.3 + i));
        rig.store.request(palettes.back());
        rig.settle(palettes.back());
    }
    EXPECT_EQ(rig.bakes, 5);
    EXPECT_EQ(rig.store.version(), 5);
    EXPECT_FALSE(rig.store.image(palettes[0].spec).has_value());
    for (int i = 1; i < 5; ++i)
        EXPECT_TRUE(rig.store.image(palettes[i].spec).has_value()) << i;
    rig.store.request(palettes[0]);
    rig.settle(palettes[0]);
    EXPECT_EQ(rig.bakes, 6);
    EXPECT_TRUE(rig.store.image(palettes[0].spec).has_value());
    EXPECT_FALSE(rig.store.image(palettes[1].spec).has_value());
}

TEST(InteriorArtStore, FailedBakeCallsNothingAndLeavesVersion)
{
    InteriorArtRig rig;
    rig.fail = true;
    const Palette p = artPaletteOf(2);
    bool called = false;
    rig.store.request(p, [&](const QImage&) { called = true; });
    rig.settle(p);
    EXPECT_FALSE(called);
    EXPECT_EQ(rig.store.version(), 0);
    EXPECT_FALSE(rig.store.image(p.spec).has_value());
    // the next request bakes again
    rig.fail = false;
    rig.store.request(p, [&](const QImage&) { called = true; });
    ASSERT_TRUE(until([&] { return called; }));
    EXPECT_EQ(rig.bakes, 2);
    EXPECT_EQ(rig.store.version(), 1);
}

TEST(InteriorArt, TopFadeClearsTheNotchAndClampsAtTheBottom)
{
    const InteriorArt::TopFade f = InteriorArt::topFade(32, 152);
    EXPECT_DOUBLE_EQ(f.clearTo * 152, 32);
    EXPECT_DOUBLE_EQ(f.opaqueFrom * 152, 62);
    const InteriorArt::TopFade tall = InteriorArt::topFade(130, 152);
    EXPECT_DOUBLE_EQ(tall.clearTo * 152, 130);
    EXPECT_DOUBLE_EQ(tall.opaqueFrom, 1);
}

TEST(InteriorArt, BreathStaysInsideTheMargin)
{
    const QSizeF size(520, 152);
    for (double t = 0; t < 140; t += 0.37) {
        const QRectF r = InteriorArt::placed(size, InteriorArt::breath(t));
        ASSERT_LE(r.left(), 0) << t;
        ASSERT_LE(r.top(), 0) << t;
        ASSERT_GE(r.right(), size.width()) << t;
        ASSERT_GE(r.bottom(), size.height()) << t;
    }
    EXPECT_EQ(InteriorArt::placed(size, {}), QRectF(-31.2, -9.12, 582.4, 170.24));
}

TEST(NoiseTile, PixelsLieBetween126And130)
{
    const QImage tile = NoiseTile::image();
    ASSERT_EQ(tile.format(), QImage::Format_Grayscale8);
    ASSERT_EQ(tile.size(), QSize(64, 64));
    int lo = 255;
    int hi = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            lo = std::min(lo, int(tile.constScanLine(y)[x]));
            hi = std::max(hi, int(tile.constScanLine(y)[x]));
        }
    }
    EXPECT_EQ(lo, 126);
    EXPECT_EQ(hi, 130);
}

} // namespace
