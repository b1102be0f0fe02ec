#include "light/InteriorLight.h"

#include "light/Ambience.h"
#include "light/AmbientConductor.h"
#include "light/InkMask.h"
#include "light/InteriorArt.h"
#include "light/InteriorBloom.h"
#include "light/InteriorLayer.h"
#include "light/PaletteEngine.h"
#include "media/NowPlaying.h"
#include "support/PngDir.h"
#include "support/Until.h"
#include "ui/MT.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

Palette lightPaletteOf(double hue)
{
    PaletteSpec spec = PaletteSpec::mono();
    spec.deep = {Lab::fromLCh(0.6, 0.15, hue), Lab::fromLCh(0.55, 0.14, hue),
                 Lab::fromLCh(0.5, 0.13, hue)};
    return Palette(spec);
}

// The colour a fake bake fills its image with: the palette's first deep colour.
QColor shade(const Lab& deep0)
{
    const Lab::Rgb c = deep0.sRGB();
    return QColor::fromRgbF(float(c.r), float(c.g), float(c.b));
}

// The interior on an ambience whose blooms the test drives, an art store
// whose bakes are tiny solid images, and a conductor on a test clock.
struct InteriorLightRig
{
    int bakes = 0;
    InteriorArt::Store store{{
        .render =
            [this](const std::vector<Lab>& deep) {
                ++bakes;
                QImage raw(4, 4, QImage::Format_ARGB32_Premultiplied);
                raw.fill(shade(deep.at(0)));
                return raw;
            },
        .finish = [](const QImage& raw) -> std::optional<QImage> { return raw; },
    }};
    std::vector<PaletteSpec> extracted; // what the next ingests give
    std::function<void(double)> bloomProgress;
    std::function<void()> bloomDone;
    Ambience ambience{[this](QObject*, const MT::Anim&, std::function<void(double)> progress,
                             std::function<void()> done) {
                          bloomProgress = std::move(progress);
                          bloomDone = std::move(done);
                      },
                      [this](QObject*, std::function<PaletteSpec()>,
                             std::function<void(const PaletteSpec&)> done) {
                          done(extracted.front());
                          extracted.erase(extracted.begin());
                      }};
    AmbientConductor conductor;
    double now = 100;
    int ingests = 0;
    QGraphicsScene scene{0, 0, 520, 152};
    InteriorLight* light = nullptr;

    InteriorLightRig()
    {
        conductor.clock = [this] { return now; };
        light =
            new InteriorLight({.ambience = &ambience, .conductor = &conductor, .store = &store});
        light->setFrame({.notchH = 32, .width = 520, .height = 152, .anchor = {128, 100}});
        light->base()->clock = [this] { return now; };
        scene.addItem(light);
    }
    // A bake still finishing on the pool would post its result to a store
    // that is gone.
    ~InteriorLightRig() { QThreadPool::globalInstance()->waitForDone(); }
    void ingest(const Palette& p)
    {
        extracted.push_back(p.spec);
        ambience.ingest(QImage(2, 2, QImage::Format_RGB32),
                        QStringLiteral("key %1").arg(++ingests));
    }
    bool shows(const Palette& p) const
    {
        const QImage& c = light->base()->contents();
        return !c.isNull() && QColor(c.pixel(0, 0)).rgb() == shade(p.spec.deep[0]).rgb();
    }
    QImage render()
    {
        QImage out(520, 152, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::transparent);
        QPainter p(&out);
        scene.render(&p, QRectF(0, 0, 520, 152), QRectF(0, 0, 520, 152));
        return out;
    }
};

struct LightMotion
{
    explicit LightMotion(bool reduce) { MT::resetForSelfTest(MT::Temperament::lively, reduce); }
    ~LightMotion() { MT::resetForSelfTest(MT::Temperament::lively, false); }
};

TEST(InteriorLight, ABloomRevealsTheNewPaletteAndTheBaseTakesItAtOnceAtTheEnd)
{
    LightMotion motion(false);
    InteriorLightRig rig;
    ASSERT_TRUE(until([&] { return rig.shows(Palette::neutral()); }));
    EXPECT_FALSE(rig.light->base()->swapping()) << "the first palette shows at once";
    EXPECT_EQ(rig.light->bloom(), nullptr);

    const Palette red = lightPaletteOf(0.5);
    rig.ingest(red);
    ASSERT_TRUE(rig.bloomProgress);
    // the base keeps the palette the bloom starts from; the overlay bakes the target
    EXPECT_EQ(rig.light->base()->spec(), Palette::neutral().spec);
    ASSERT_NE(rig.light->bloom(), nullptr);
    EXPECT_EQ(rig.light->bloom()->to(), red);
    ASSERT_TRUE(until([&] { return rig.store.image(red.spec).has_value(); }));

    rig.bloomProgress(0.3);
    ASSERT_TRUE(until([&] { return rig.light->bloom()->mask()->progress() == 0.3; }));
    // the target shows around the anchor, the old palette far from it
    const QImage mid = rig.render();
    EXPECT_EQ(mid.pixelColor(128, 120).rgb(), shade(red.spec.deep[0]).rgb());
    EXPECT_EQ(mid.pixelColor(515, 148).rgb(), shade(Palette::neutral().spec.deep[0]).rgb());

    rig.bloomProgress(1);
    rig.bloomDone();
    EXPECT_EQ(rig.light->bloom(), nullptr);
    EXPECT_TRUE(rig.shows(red));
    EXPECT_FALSE(rig.light->base()->swapping()) << "the overlay already showed it";
    EXPECT_EQ(rig.bakes, 2);
}

TEST(InteriorLight, UnderReducedMotionTheBaseCrossfadesWithoutAnOverlay)
{
    LightMotion motion(true);
    InteriorLightRig rig;
    ASSERT_TRUE(until([&] { return rig.shows(Palette::neutral()); }));
    const Palette blue = lightPaletteOf(4);
    rig.ingest(blue);
    EXPECT_EQ(rig.light->bloom(), nullptr);
    ASSERT_TRUE(until([&] { return rig.shows(blue); }));
    EXPECT_TRUE(rig.light->base()->swapping());
    rig.now += 0.29;
    EXPECT_TRUE(rig.light->base()->swapping());
    rig.now += 0.02;
    EXPECT_FALSE(rig.light->base()->swapping()) << "over after 0.3 s";
}

TEST(InteriorLight, SettingThePaletteAgainDoesNothing)
{
    LightMotion motion(false);
    InteriorLightRig rig;
    ASSERT_TRUE(until([&] { return rig.shows(Palette::neutral()); }));
    for (int i = 0; i < 3; ++i)
        rig.light->base()->apply({.palette = Palette::neutral()});
    EXPECT_EQ(rig.bakes, 1);
    EXPECT_FALSE(rig.light->base()->swapping());
}

TEST(InteriorLight, BreathesOnlyWhileTheInteriorLivesAndMotionIsFull)
{
    LightMotion motion(false);
    InteriorLightRig rig;
    EXPECT_FALSE(rig.light->base()->waves());
    rig.conductor.setPlayback(true, true);
    ASSERT_TRUE(rig.conductor.interiorLive());
    EXPECT_TRUE(rig.light->base()->waves());
    MT::resetForSelfTest(MT::Temperament::lively, true);
    emit MT::Notifier::shared().envChanged();
    EXPECT_FALSE(rig.light->base()->waves());
}

TEST(InteriorLight, TopFadeKeepsTheNotchBlack)
{
    struct Case
    {
        double notchH;
        int clearBelow; // rows from the top that stay clear
        int opaqueFrom; // the first row fully lit
    };
    for (const Case& c : {Case{32, 32, 62}, Case{60, 60, 90}}) {
        SCOPED_TRACE(c.notchH);
        LightMotion motion(false);
        InteriorLightRig rig;
        rig.light->setFrame({.notchH = c.notchH, .width = 520, .height = 152});
        ASSERT_TRUE(until([&] { return rig.shows(Palette::neutral()); }));
        const QImage out = rig.render();
        for (int y = 0; y < c.clearBelow; y += 4)
            EXPECT_EQ(out.pixelColor(260, y).alpha(), 0) << y;
        EXPECT_GT(out.pixelColor(260, c.clearBelow + 15).alpha(), 60);
        EXPECT_LT(out.pixelColor(260, c.clearBelow + 15).alpha(), 200);
        for (int y = c.opaqueFrom + 1; y < 152; y += 10)
            EXPECT_EQ(out.pixelColor(260, y).alpha(), 255) << y;
    }
}

TEST(InteriorArt, BaseAndOverlayBreatheTogether)
{
    // the base's 65 keyframes a loop and the overlay's sine stay within a
    // hundredth of a point (and of the scale)
    for (double t = 0.5; t < 60; t += 0.731) {
        const InteriorArt::Breath keyed = InteriorArt::keyedBreath(t);
        const InteriorArt::Breath smooth = InteriorArt::breath(t);
        ASSERT_NEAR(keyed.x, smooth.x, 0.02) << t;
        ASSERT_NEAR(keyed.y, smooth.y, 0.01) << t;
        ASSERT_NEAR(keyed.scale, smooth.scale, 1e-4) << t;
    }
    EXPECT_EQ(InteriorArt::keyedBreath(0), InteriorArt::Breath{}) << "before the loops begin";
}

// The interior of a demo cover's palette at rest and mid-bloom from the
// neutral palette, through the real bake; for looking at.
TEST(InteriorSnapshots, DemoPaletteAtRestAndMidBloom)
{
    LightMotion motion(false);
    const auto& track = NowPlaying::demoTracks()[0];
    const QImage cover = NowPlaying::demoArtwork(0, track.hues);
    const QString key = NowPlaying::demoKey(track);
    const Palette demo(PaletteEngine::extract(cover, key));

    std::function<void(double)> progress;
    std::function<void()> done;
    Ambience ambience(
        [&](QObject*, const MT::Anim&, std::function<void(double)> p, std::function<void()> d) {
            progress = std::move(p);
            done = std::move(d);
        },
        Ambience::immediateExecutor());
    QGraphicsScene scene(0, 0, 520, 152);
    auto* light = new InteriorLight({.ambience = &ambience});
    // the cover's slot under a 32 pt notch, in the light's frame
    light->setFrame({.notchH = 32, .width = 520, .height = 152, .anchor = {68, 88}});
    scene.addItem(light);
    InteriorArt::Store& store = InteriorArt::Store::shared();
    ASSERT_TRUE(until([&] { return !light->base()->contents().isNull(); }, 20000));

    const auto shot = [&] {
        QImage out(1040, 304, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::black);
        QPainter p(&out);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        scene.render(&p, QRectF(0, 0, 1040, 304), QRectF(0, 0, 520, 152));
        return out;
    };
    ambience.ingest(cover, key);
    ASSERT_TRUE(progress);
    ASSERT_TRUE(until([&] { return store.image(demo.spec).has_value(); }, 20000));
    progress(0.35);
    ASSERT_TRUE(until([&] { return light->bloom()->mask()->progress() == 0.35; }));
    const QImage blooming = shot();
    EXPECT_TRUE(blooming.save(lightsPngDir() + QStringLiteral("/interior-mid-bloom.png")));
    progress(1);
    done();
    ASSERT_EQ(light->base()->spec(), demo.spec);
    const QImage rest = shot();
    EXPECT_TRUE(rest.save(lightsPngDir() + QStringLiteral("/interior-rest.png")));

    // the light pools lower left in the cover's deep colours; the top stays black
    const QColor low = rest.pixelColor(60, 290);
    EXPECT_GT(low.red() + low.green() + low.blue(), 20);
    EXPECT_EQ(rest.pixelColor(520, 20), QColor(Qt::black));
    EXPECT_NE(blooming, rest);
    // mid-bloom, the cover's colours have reached the anchor but not the far corner
    EXPECT_EQ(blooming.pixelColor(136, 176), rest.pixelColor(136, 176));
}

} // namespace
