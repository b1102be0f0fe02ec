#include "light/SweepLight.h"

#include "light/Ambience.h"
#include "light/AmbientConductor.h"
#include "light/AuraArt.h"
#include "light/AuraView.h"
#include "light/PaletteEngine.h"
#include "media/NowPlaying.h"
#include "notch/LiquidNotch.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "shell/ShellView.h"
#include "support/PngDir.h"
#include "support/Until.h"
#include "ui/MT.h"

#include <QDir>
#include <QGraphicsScene>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using Key = NotchMotion::Key;

struct Notch
{
    NotchMotion motion;
    NotchState state;
    Ambience ambience{Ambience::immediateAnimator(), Ambience::immediateExecutor()};
    AmbientConductor conductor;
    double now = 100;

    Notch()
    {
        state.setNotchSize(QSizeF(185, 32));
        conductor.clock = [this] { return now; };
    }
    SweepLight::Models models()
    {
        return {.motion = &motion, .state = &state, .ambience = &ambience, .conductor = &conductor};
    }
};

TEST(SweepLight, SweepsOnNewThingsOnly)
{
    MT::resetForSelfTest(MT::Temperament::lively, false);
    Notch n;
    n.state.setExpanded(true);
    SweepLight sweep(n.models());
    sweep.clock = [&n] { return n.now; };

    // the cover current at creation, and the same one again, sweep nothing
    const QUuid first = QUuid::createUuid();
    sweep.setArtwork(first);
    sweep.setArtwork(first);
    EXPECT_EQ(sweep.runs(), 0);
    n.now += 1;
    sweep.setArtwork(QUuid::createUuid());
    EXPECT_EQ(sweep.runs(), 1);
    EXPECT_TRUE(sweep.on());

    // closing the notch sweeps nothing; opening it does
    n.now += 1;
    n.state.setExpanded(false);
    EXPECT_EQ(sweep.runs(), 1);
    n.now += 1;
    n.state.setExpanded(true);
    EXPECT_EQ(sweep.runs(), 2);

    // the band goes once its crossing has ended
    ASSERT_TRUE(until([&] { return !sweep.on(); }));
    EXPECT_EQ(sweep.progress(), 1);
}

TEST(SweepLight, ReducedMotionNeverSweeps)
{
    MT::resetForSelfTest(MT::Temperament::lively, true);
    Notch n;
    SweepLight sweep(n.models());
    sweep.clock = [&n] { return n.now; };
    sweep.setArtwork(QUuid::createUuid());
    n.now += 1;
    sweep.setArtwork(QUuid::createUuid());
    n.now += 1;
    n.state.setExpanded(true);
    n.now += 1;
    n.conductor.setPlayback(true, true);
    EXPECT_EQ(sweep.runs(), 0);
    EXPECT_FALSE(sweep.on());
    MT::resetForSelfTest(MT::Temperament::lively, false);
}

QImage render(QGraphicsScene& scene)
{
    QImage img(1280, 768, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(40, 44, 52)); // a desktop behind the panel
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    scene.render(&p, QRectF(0, 0, 1280, 768), kNotchFrame);
    return img;
}

// The closed notch with its wings and glow in the classic look, at rest and
// mid-bloom, and a sweep halfway across the shell; for looking at.
TEST(AuraSnapshots, ClassicNotchWithItsGlowAndASweep)
{
    qputenv("BRISEL_STYLE", "classic");
    MT::resetForSelfTest(MT::Temperament::lively, false);
    const auto& track = NowPlaying::demoTracks()[1];
    const QImage cover = NowPlaying::demoArtwork(1, track.hues);
    const QString key = NowPlaying::demoKey(track);
    const Palette coverPalette(PaletteEngine::extract(cover, key));
    // warm the art cache, so every bake below answers at once
    AuraArt::images(Palette::neutral());
    AuraArt::images(coverPalette);

    Notch n;
    n.motion.jump(Key::a, 1);
    n.conductor.setPlayback(true, true);
    QGraphicsScene scene(kNotchFrame);
    auto* aura = new AuraView({.motion = &n.motion,
                               .state = &n.state,
                               .ambience = &n.ambience,
                               .conductor = &n.conductor});
    scene.addItem(aura);
    auto* shell = new ShellView(&n.motion, &n.state, &n.conductor);
    shell->setZValue(1);
    scene.addItem(shell);
    ASSERT_NE(aura->glow(), nullptr);
    double media = 1000;
    aura->glow()->clock = [&media] { return media; };
    aura->setTrack({.key = key, .playing = true, .bpm = 120, .energy = 1});
    ASSERT_TRUE(until([&] { return aura->glow()->opacity() == 1.0; }));

    const QImage rest = render(scene);
    // the glow spills a little around the black shell, never far below it
    EXPECT_NE(rest.pixelColor(640, 20), QColor(40, 44, 52)) << "the shell";
    EXPECT_EQ(rest.pixelColor(640, 200), QColor(40, 44, 52)) << "nothing far below the notch";
    EXPECT_TRUE(rest.save(lightsPngDir() + QStringLiteral("/aura-classic-rest.png")));

    n.ambience.ingest(cover, key);
    media += 0.35 * MT::slowmo();
    const AuraGlow::Frame mid = aura->glow()->frame(aura->glow()->layerNow());
    EXPECT_TRUE(mid.blooming);
    EXPECT_GT(mid.bloomScale, 0.05);
    EXPECT_LT(mid.bloomScale, 1.2);
    const QImage blooming = render(scene);
    EXPECT_NE(blooming, rest);
    EXPECT_TRUE(blooming.save(lightsPngDir() + QStringLiteral("/aura-classic-bloom.png")));

    QImage swept = rest;
    {
        QPainter p(&swept);
        p.scale(2, 2);
        // the content layer shows the band only over the shell
        const ShellGeometry g = ShellGeometry::compute(n.motion, n.state.notchSize(), true, false);
        p.setClipPath(LiquidNotch{g}.path(kNotchFrame));
        SweepLight::paintBand(p, g, 0.5);
    }
    // the band only brightens
    const QColor before = rest.pixelColor(640, 30);
    const QColor after = swept.pixelColor(640, 30);
    EXPECT_GT(after.red(), before.red());
    EXPECT_TRUE(swept.save(lightsPngDir() + QStringLiteral("/sweep-halfway.png")));
}

} // namespace
