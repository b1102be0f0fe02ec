#include "light/AuraView.h"

#include "fakes/PrivateBus.h"
#include "light/Ambience.h"
#include "light/AmbientConductor.h"
#include "light/Appearance.h"
#include "light/AuraArt.h"
#include "light/AuraGeometry.h"
#include "light/AuraGlow.h"
#include "light/SweepLight.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "shell/ShellView.h"
#include "ui/MT.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QDir>
#include <QGraphicsScene>
#include <QPainter>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using Key = NotchMotion::Key;

TEST(AuraGeometry, PlacementAroundTheNotch)
{
    struct Case
    {
        const char* name;
        double offsetX, a, swell;
        QRectF frame;
        QPointF anchor;
    };
    const Case cases[] = {
        {"full_wings", 0, 1, 0, QRectF(147.5, 0, 345, 54), QPointF(53, 16)},
        {"no_wings", 0, 0, 0, QRectF(193.5, 0, 253, 54), QPointF(53, 16)},
        {"swollen", 0, 1, 1, QRectF(138.5, 0, 363, 54), QPointF(53, 16)},
        {"shifted", 4, 1, 0, QRectF(151.5, 0, 345, 54), QPointF(53, 16)},
        {"wings_past_one_held", 0, 1.3, 0, QRectF(147.5, 0, 345, 54), QPointF(53, 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AuraGeometry::Placement p =
            AuraGeometry::placement(QSizeF(185, 32), c.offsetX, c.a, c.swell);
        EXPECT_EQ(p.frame, c.frame);
        EXPECT_EQ(p.anchor, c.anchor);
    }
}

// The notch's models with the light playing.
struct Lit
{
    NotchMotion motion;
    NotchState state;
    Ambience ambience{Ambience::immediateAnimator(), Ambience::immediateExecutor()};
    AmbientConductor conductor;
    double now = 100;

    Lit()
    {
        state.setNotchSize(QSizeF(185, 32));
        conductor.clock = [this] { return now; };
        conductor.setPlayback(true, true);
    }
};

TEST(AuraView, FadesAsTheNotchOpensAndLeavesFromThirtyPercent)
{
    Lit lit;
    AuraView aura({.motion = &lit.motion,
                   .state = &lit.state,
                   .ambience = &lit.ambience,
                   .conductor = &lit.conductor});
    ASSERT_NE(aura.glow(), nullptr);
    lit.motion.jump(Key::ph, 0.15);
    ASSERT_NE(aura.glow(), nullptr);
    EXPECT_NEAR(aura.glow()->frame(aura.glow()->layerNow()).outer, 0.5, 1e-9);
    EXPECT_NEAR(AuraGeometry::fade(0.15), 0.5, 1e-12);
    lit.motion.jump(Key::ph, 0.3);
    EXPECT_EQ(aura.glow(), nullptr);
    lit.motion.jump(Key::ph, 0);
    ASSERT_NE(aura.glow(), nullptr);
    // asleep: no glow at all
    lit.conductor.setPlayback(false, false);
    EXPECT_EQ(aura.glow(), nullptr);
}

// A glow whose images come at once and whose clock the test holds.
struct Glow
{
    double media = 500;
    std::unique_ptr<AuraGlow> glow;

    explicit Glow(Appearance* appearance = nullptr)
        : glow(std::make_unique<AuraGlow>(appearance))
    {
        glow->clock = [this] { return media; };
        glow->baker = [](const Palette&, bool, QObject*, std::function<void(const QImage&)> done) {
            QImage image(4, 4, QImage::Format_RGBA8888_Premultiplied);
            image.fill(Qt::white);
            done(image);
        };
        glow->setSize(QSizeF(345, 54));
    }
    double t() const { return glow->layerNow(); }
};

TEST(AuraGlow, KickFlashesOnEveryBeatUpToItsEnergy)
{
    MT::resetForSelfTest(MT::Temperament::lively, false);
    struct Case
    {
        const char* name;
        double bpm, energy, peak;
    };
    const Case cases[] = {{"full_energy_capped_at_0_6", 120, 1, 0.6},
                          {"low_energy", 120, 0.55, 0.555}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Glow g;
        g.glow->apply({.key = QStringLiteral("k"),
                       .playing = true,
                       .live = true,
                       .bpm = c.bpm,
                       .energy = c.energy});
        // the loop starts on a whole bar of the layer clock: 2 s at 120 bpm
        const double begin = AuraGeometry::kickBegin(g.t(), c.bpm);
        EXPECT_DOUBLE_EQ(std::fmod(begin, 2), 0);
        for (int beat = 0; beat < 8; ++beat) {
            SCOPED_TRACE(beat);
            EXPECT_NEAR(g.glow->frame(begin + 0.5 * beat).inner, c.peak, 1e-9);
            // settling back towards 0.5 between the flashes
            const double between = g.glow->frame(begin + 0.5 * beat + 0.4).inner;
            EXPECT_LT(between, 0.5 + 0.1 * c.energy * 0.01);
            EXPECT_GE(between, 0.5);
        }
        // paused: no kick
        g.glow->apply({.key = QStringLiteral("k"), .playing = false, .live = true});
        EXPECT_EQ(g.glow->frame(begin + 1).inner, 0.5);
    }
}

TEST(AuraGlow, TheFirstSparkDoesNotFlashALaterOneDoes)
{
    MT::resetForSelfTest(MT::Temperament::lively, false);
    Glow g;
    const QUuid first = QUuid::createUuid();
    g.glow->apply({.live = true, .spark = first});
    EXPECT_EQ(g.glow->frame(g.t()).inner, 0.5);
    g.glow->apply({.live = true, .spark = QUuid::createUuid()});
    EXPECT_NEAR(g.glow->frame(g.t()).inner, 0.6, 1e-9);
    g.media += 3;
    EXPECT_NEAR(g.glow->frame(g.t()).inner, 0.5, 1e-3);
}

TEST(AuraGlow, EmbersDimTheGlowOverNineTenthsOfASecond)
{
    MT::resetForSelfTest(MT::Temperament::lively, false);
    Glow g;
    g.glow->apply({.live = true});
    EXPECT_EQ(g.glow->frame(g.t()).outer, 1);
    g.glow->apply({.ember = true, .live = false});
    EXPECT_NEAR(g.glow->frame(g.t()).outer, 1, 1e-9);
    g.media += 0.9 * MT::slowmo();
    EXPECT_NEAR(g.glow->frame(g.t()).outer, AuraGeometry::kEmberDim, 1e-9);
}

// A settings portal of the test's own on a private session bus.
class FakePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    uint scheme = 2;
    std::atomic<int> reads = 0;

public slots:
    QDBusVariant Read(const QString& ns, const QString& key)
    {
        ++reads;
        if (ns == QLatin1String("org.freedesktop.appearance") &&
            key == QLatin1String("color-scheme"))
            return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme)));
        return QDBusVariant(QVariant::fromValue(QDBusVariant(0u)));
    }
};

TEST(Appearance, FollowsTheDesktopPortal)
{
    PrivateBusDaemon daemon;
    if (!daemon.start())
        GTEST_SKIP() << "dbus-daemon could not be started";
    Peer portalBus(daemon.address(), QStringLiteral("portal"));
    // the portal answers on a thread of its own while the reader blocks on its call
    QThread portalThread;
    FakePortal portal;
    portal.moveToThread(&portalThread);
    portalThread.start();
    const auto stop = qScopeGuard([&portalThread] {
        portalThread.quit();
        portalThread.wait();
    });
    ASSERT_TRUE(portalBus.claim(QStringLiteral("org.freedesktop.portal.Desktop")));
    ASSERT_TRUE(const_cast<QDBusConnection&>(portalBus.connection())
                    .registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                    QDBusConnection::ExportAllSlots));
    Peer appBus(daemon.address(), QStringLiteral("app"));

    Appearance appearance(DesktopAppearance::createOnBus(appBus.connection()));
    EXPECT_TRUE(appearance.isLight()); // 2 reads light
    EXPECT_TRUE(appearance.isLight());
    EXPECT_EQ(portal.reads, 1) << "a read asks the bus once, at creation";

    MT::resetForSelfTest(MT::Temperament::lively, false);
    Glow glow(&appearance);
    glow.glow->apply({});
    EXPECT_NEAR(glow.glow->frame(glow.t()).outer, 0.55, 1e-12);
    QSignalSpy changed(&appearance, &Appearance::isLightChanged);
    // the reader learns the portal's owner asynchronously: repeat until heard
    const auto push = [&](uint scheme) {
        const qsizetype before = changed.count();
        for (int i = 0; i < 50 && changed.count() == before; ++i) {
            portalBus.signal(
                QStringLiteral("/org/freedesktop/portal/desktop"),
                QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"),
                {QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                 QVariant::fromValue(QDBusVariant(scheme))});
            changed.wait(200);
        }
        return changed.count() > before;
    };
    ASSERT_TRUE(push(1));
    EXPECT_FALSE(appearance.isLight());
    EXPECT_EQ(glow.glow->frame(glow.t()).outer, 1);

    // light again: the change notice dims the aura by 0.55
    ASSERT_TRUE(push(2));
    EXPECT_TRUE(appearance.isLight());
    EXPECT_NEAR(glow.glow->frame(glow.t()).outer, 0.55, 1e-12);
    EXPECT_EQ(portal.reads, 1);
}

TEST(Appearance, WithoutAPreferenceTheWindowColourDecides)
{
    using S = DesktopAppearance::Scheme;
    EXPECT_TRUE(Appearance::isLightFrom(S::light, Qt::black));
    EXPECT_FALSE(Appearance::isLightFrom(S::dark, Qt::white));
    EXPECT_TRUE(Appearance::isLightFrom(S::noPreference, QColor(240, 240, 240)));
    EXPECT_FALSE(Appearance::isLightFrom(std::nullopt, QColor(40, 40, 40)));
}

} // namespace

#include "AuraViewTest.moc"
