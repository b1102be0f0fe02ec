#include "selftest/Round2Checks.h"

#include "base/Defaults.h"
#include "base/Format.h"
#include "base/SelfTest.h"
#include "light/AuraGeometry.h"
#include "light/ChargeLevel.h"
#include "light/InkMask.h"
#include "media/EqualizerLayer.h"
#include "media/SpectrumSim.h"
#include "media/views/TransportRow.h"
#include "media/views/VialLiquid.h"
#include "notch/ShellGeometry.h"
#include "selftest/EngineRig.h"
#include "selftest/GestureRig.h"
#include "selftest/HoverChecks.h"
#include "shell/HoldRing.h"
#include "shell/gestures/GestureHub.h"
#include "ui/MT.h"

#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace SelfTest {
namespace {

using namespace GestureRig;
using Key = NotchMotion::Key;

QString boolText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

// ---- jelly ----

double omega()
{
    return 2 * std::numbers::pi / MT::wobble.response;
}

struct Jelly
{
    double peak = -std::numeric_limits<double>::infinity();
    bool atRest = false;
    bool active = true;
};

// Steps a fresh engine for `seconds` after `impulse`, keeping the peak of `measure`.
Jelly jelly(const std::function<void(NotchMotion&)>& impulse, double seconds,
            const std::function<double(const ShellGeometry&)>& measure)
{
    EngineRig rig(0);
    NotchMotion& m = *rig.motion;
    impulse(m);
    Jelly j;
    for (int i = 0, n = stepsFor(seconds); i < n; ++i) {
        rig.step();
        j.peak = std::max(j.peak, measure(ShellGeometry::compute(m, QSizeF(185, 32), true, false)));
    }
    j.active = m.active();
    j.atRest = !m.active() && m.wobble().x == 0;
    return j;
}

void jellyChecks()
{
    const auto gulp = [](NotchMotion& m) { m.kick(Key::wobble, -3.7 * omega(), MT::wobble); };
    const Jelly depth =
        jelly(gulp, 1.5, [](const ShellGeometry& g) { return g.height * g.scaleY - 32; });
    const Jelly width = jelly(gulp, 1.5, [](const ShellGeometry& g) { return g.scaleX; });
    check(QStringLiteral("jelly: the gulp hangs ≈ 3 pt below the bar, rebounds, settles"),
          depth.peak >= 2.5 && depth.peak <= 3.6 && width.peak > 1.02 && depth.atRest,
          Format::str("+%.2f pt deep, then %.1f %% wide, at rest=%s", depth.peak,
                      (width.peak - 1) * 100, depth.atRest ? "y" : "n"));

    const Jelly beat = jelly([](NotchMotion& m) { m.kick(Key::wobble, 1.5 * omega(), MT::wobble); },
                             1.5, [](const ShellGeometry& g) { return g.scaleX - 1; });
    check(QStringLiteral("jelly: the heartbeat widens the wings ≈ 5 %"),
          beat.peak >= 0.04 && beat.peak <= 0.07, Format::str("+%.1f %%", beat.peak * 100));

    const Jelly boing = jelly(
        [](NotchMotion& m) {
            m.set(Key::pk, 1, 0);
            m.retarget(Key::pk, 0, MT::forceRelease);
            m.kick(Key::wobble, 0.9 * omega(), MT::wobble);
        },
        1.2, [](const ShellGeometry& g) { return g.width * (g.scaleX - 1); });
    check(QStringLiteral("force: the stage-1 release boings where it can be seen"),
          boing.peak > 6 && !boing.active, Format::str("the flanks swell %.1f pt", boing.peak));
}

// ---- reach ----

// A fresh hover open: its camera strip may still be adopted.
GestureContext hoverOpened(int state, bool fresh)
{
    GestureContext c = scene(state);
    c.stripRect = QRectF(212, 0, 216, 38);
    c.adoptable = fresh;
    return c;
}

const Gesture kSwipe{QPointF(320, 14), QPointF(-7.5, 0.25)};

Gesture vertical(const QPointF& at)
{
    return {at, QPointF(0.25, 7.5)};
}

void restingFingersCheck()
{
    GestureArbiter a;
    const GestureContext c = scene(0);
    a.scroll(sample(GesturePhase::mayBegin, 0, QPointF(320, 16)), c);
    const bool down = a.busy();
    a.scroll(sample(GesturePhase::cancelled, 0.2, QPointF(320, 16)), c);
    const bool lifted = a.busy();
    a.scroll(sample(GesturePhase::mayBegin, 0.3, QPointF(320, 16)), c);
    a.touching = false; // the controller's touch fail-safe
    const bool failsafe = a.busy();
    check(QStringLiteral("reach: fingers resting on the notch suspend hover until they lift"),
          down && !lifted && !failsafe,
          QStringLiteral("down ") + boolText(down) + QStringLiteral(", lifted ") +
              boolText(lifted) + QStringLiteral(", failsafe ") + boolText(failsafe));
}

bool anyAdopted(const Run& r)
{
    return std::any_of(r.outputs.begin(), r.outputs.end(),
                       [](const ArbiterOutput& o) { return o.adopted; });
}

void adoptionChecks()
{
    const Run swipe = run(kSwipe, hoverOpened(2, true));
    const bool adopted = anyAdopted(swipe);
    const GestureOwner flank = run(vertical({414.5, 14}), hoverOpened(2, true)).arbiter.owner;
    const GestureOwner centre = run(vertical({320, 14}), hoverOpened(2, true)).arbiter.owner;
    const GestureOwner stale = run(kSwipe, hoverOpened(2, false)).arbiter.owner;
    const GestureOwner offStrip =
        run({QPointF(520, 120), kSwipe.d}, hoverOpened(2, true)).arbiter.owner;
    check(QStringLiteral(
              "reach: a fresh hover open adopts the strip's skip and pour, never the rail"),
          swipe.arbiter.owner == GestureOwner::skip && adopted && flank == GestureOwner::volume &&
              centre == GestureOwner::rail && stale == GestureOwner::pager,
          QStringLiteral("swipe ") + toRaw(swipe.arbiter.owner) + QStringLiteral(" adopted=") +
              boolText(adopted) + QStringLiteral(", flank ") + toRaw(flank) +
              QStringLiteral(", centre-vertical ") + toRaw(centre) + QStringLiteral(", stale ") +
              toRaw(stale) + QStringLiteral(", off-strip ") + toRaw(offStrip));

    // closed, a fresh strip changes nothing: every gesture goes as it would without one
    bool plain = true;
    for (const Gesture& g : {kSwipe, vertical({414.5, 14}), vertical({320, 14})}) {
        const Run fresh = run(g, hoverOpened(0, true));
        plain =
            plain && !anyAdopted(fresh) && fresh.arbiter.owner == run(g, scene(0)).arbiter.owner;
    }
    check(QStringLiteral("reach: adoption is only for an open panel"), plain,
          QStringLiteral("collapsed: plain routing"));
}

// ---- intent ----

void menuHoldCheck()
{
    bool closed = false;
    {
        HoverIntent intent;
        HoverGeometry g = hoverTestGeometry(true, false);
        g.menuTracking = true;
        for (int i = 0; i <= 120; ++i) {
            const double t = i * kFrame;
            const HoverDecision d = intent.feed(hoverSample(t, 756, 832 - 900 * t), t, g);
            closed = closed || !d.stay;
        }
    }
    bool opened = false;
    {
        HoverIntent intent;
        HoverGeometry g = hoverTestGeometry(false, false);
        g.menuTracking = true;
        for (int i = 0; i <= 120; ++i) {
            const double t = i * kFrame;
            const std::optional<PointerSample> p =
                t < 0.1 ? std::optional(hoverSample(t, 756, 970)) : std::nullopt;
            opened = opened || intent.feed(p, t, g).open.has_value();
        }
    }
    check(QStringLiteral(
              "intent: our context menu tracking holds the panel open (and opens nothing)"),
          !closed && !opened,
          QStringLiteral("closed=") + boolText(closed) + QStringLiteral(" opened=") +
              boolText(opened));
}

void tuningCheck()
{
    Defaults& settings = Defaults::standard();
    const QString keys[] = {QStringLiteral("hover.tau"), QStringLiteral("hover.g0"),
                            QStringLiteral("hover.s0")};
    QVariant kept[3];
    for (int i = 0; i < 3; ++i)
        kept[i] = settings.value(keys[i]);
    settings.set(keys[0], 0.1);
    settings.set(keys[1], 9.0);
    settings.set(keys[2], 400.0);
    MT::Hover::reload();
    const double tau = MT::Hover::tau();
    const double g0 = MT::Hover::g0();
    const double s0 = MT::Hover::s0();
    for (int i = 0; i < 3; ++i) {
        if (kept[i].isValid())
            settings.set(keys[i], kept[i]);
        else
            settings.remove(keys[i]);
    }
    MT::Hover::reload();
    const double restored = MT::Hover::tau();
    check(
        QStringLiteral("intent: the tuning menu applies live, never below a steady charge of 1.2"),
        tau == 0.1 && std::abs(g0 * 0.1 - 1.2) <= 1e-9 && s0 == 400,
        Format::str("τ %.2f g₀ %.1f (lifted from 9) s₀ %.0f; restored τ %.2f", tau, g0, s0,
                    restored));
}

// ---- looks ----

void haloCheck()
{
    using namespace TransportHalo;
    double reach = 0;
    for (int i = 0; i < 3; ++i) {
        const Look rest = look(centre(i));
        const QPointF off = rest.centre - centre(i);
        reach = std::max(reach, std::hypot(off.x(), off.y()) + rest.radius);
    }
    // left of the row, on the play lens, right of the row, in the gap nearer the lens
    const double probes[] = {4, centre(1).x(), 112, 40};
    QStringList nearestText;
    QList<int> got;
    for (const double x : probes) {
        got << nearest(x);
        nearestText << QString::number(got.back());
    }
    check(QStringLiteral(
              "halo: 0.55 → 1 from the centre, hidden in its lens at rest, nearest control"),
          reach < lens && got == QList<int>{0, 1, 2, 1},
          Format::str("resting reach %.1f pt in a %.0f pt lens; x → ", reach, lens) +
              QLatin1Char('[') + nearestText.join(QStringLiteral(", ")) + QLatin1Char(']'));
}

void tabPillCheck()
{
    const std::vector<PagerMath::Pill> half = PagerMath::pills(0.5, true);
    const std::vector<PagerMath::Pill> quarter = PagerMath::pills(0.25, true);
    const auto inPlace = [](const std::vector<PagerMath::Pill>& pills) {
        return pills.size() == 2 && pills[0].centre == PagerMath::pillCentre(0) &&
               pills[1].centre == PagerMath::pillCentre(1) &&
               pills[0].width == PagerMath::pillWidth(0) && pills[1].width == pills[0].width;
    };
    const bool crossfade = inPlace(half) && inPlace(quarter) && half[0].opacity == 0.5 &&
                           half[1].opacity == 0.5 && quarter[1].opacity == 0.25;
    check(QStringLiteral("tabs: Reduce Motion crossfades the pill (nothing travels)"), crossfade,
          Format::str("page 0.5 → each tab's pill at %.0f %%",
                      half.empty() ? 0.0 : half[0].opacity * 100));
}

void chargeCheck()
{
    ChargeLevel level;
    level.setLevel(87);
    const QString before = level.text();
    level.setReady(true);
    const QString after = level.text();
    check(QStringLiteral("charge: the % rolls in from nothing"),
          before.isEmpty() && after == QStringLiteral("87%"),
          QLatin1Char('\'') + before + QStringLiteral("' → '") + after + QLatin1Char('\''));
}

// ---- equalizer ----

const std::vector<double>& fallbackHeights()
{
    static const std::vector<double> f(MT::Eq::stillFallback.begin(), MT::Eq::stillFallback.end());
    return f;
}

void stillBarsCheck()
{
    const QString keys[] = {QStringLiteral("a|b"), QStringLiteral("Mira Solberg|Paper Lanterns"),
                            QStringLiteral("x|y|z"), QStringLiteral("Tomas Erg|Northern Rooms")};
    bool ok = true;
    QStringList spreads;
    for (const QString& key : keys) {
        const std::vector<double> h =
            EqualizerLayer::stillHeights(EqualizerLayer::bakeScales(key).values);
        const auto [lo, hi] = std::minmax_element(h.begin(), h.end());
        const double spread = h.empty() ? 0 : *hi - *lo;
        ok = ok && spread >= 0.149999999 && h != fallbackHeights();
        spreads << Format::str("%.2f", spread);
    }
    const std::vector<std::vector<double>> flat(4, std::vector<double>{0.5});
    ok = ok && EqualizerLayer::stillHeights(flat) == fallbackHeights();
    check(QStringLiteral("equalizer: Reduce Motion stands the bars still at varied heights (the "
                         "song's own)"),
          ok, spreads.join(QLatin1Char(' ')));
}

struct SplitMix64
{
    std::uint64_t state;
    double uniform()
    {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return double((z ^ (z >> 31)) >> 11) * 0x1.0p-53;
    }
};

double phase(double t, double bar)
{
    const double r = std::fmod(t, bar);
    return r < 0 ? r + bar : r;
}

double circular(double a, double b, double bar)
{
    const double d = std::abs(a - b);
    return std::min(d, bar - d);
}

void barClockCheck()
{
    SplitMix64 rng{7};
    double worst = 0;
    for (int resume = 0; resume < 500; ++resume) {
        double u[7];
        for (double& v : u)
            v = rng.uniform();
        const double bar = 1.8 + u[0];
        const double resumeAt = 1000 + 90000 * u[1];
        const Groove::Entry entry = Groove::entry(resumeAt + u[2], bar, 16);
        const double kickBegin = AuraGeometry::kickBegin(resumeAt, 240 / bar);
        for (int k = 0; k < 4; ++k) {
            const double e = entry.begin + 0.37 * k + 5 * u[3 + k];
            const double global = phase(e, bar);
            const double wing = phase(entry.offset + e - entry.begin, bar);
            const double kick = phase(e - kickBegin, bar);
            worst = std::max({worst, circular(wing, global, bar), circular(kick, global, bar)});
        }
    }
    check(QStringLiteral("equalizer: the wing loops and the aura's kick share ONE bar clock"),
          worst < 1e-6, Format::str("500 resumes: worst phase gap %.1e s", worst));
}

// ---- edges ----

void inkCheck()
{
    const QSizeF panel(520, 152);
    const double diagonal = std::hypot(panel.width(), panel.height());
    const double core = InkMask::core(true, false); // the shader's edge
    const double whole = InkMask::front(panel, 1, core);
    const double front = InkMask::front(panel, 0.3, core);
    check(QStringLiteral("ink: the edge rides the in-flight circle (animatable), inside the panel "
                         "mid-bloom"),
          front < diagonal && std::abs(front / whole - 0.3) <= 1e-9,
          Format::str("front %.0f pt at 0.3 (was %.0f pt all along), panel diagonal %.0f", front,
                      whole, diagonal));
}

void holdRingCheck()
{
    const double out = HoldRing::outset(0);
    const double in = HoldRing::outset(1);
    check(QStringLiteral("hold ring: rides the outset contour until the band drops"),
          std::abs(out - 1) <= 1e-9 && std::abs(in + 1.5) <= 1e-9,
          Format::str("pk 0 → %+.1f pt, pk 1 → %+.1f pt", out, in));
}

void bulgeCheck()
{
    const QRectF art(0, 0, 88, 88);
    LiquidFill fill{.level = 1, .amp = 0, .phase = 0, .tilt = 0, .headroom = 4};
    const double full = fill.path(art).boundingRect().top();
    fill.level = VolumeMath::display(1.4, 88 - fill.headroom);
    const double bulge = fill.path(art).boundingRect().top();
    check(QStringLiteral("volume: 100 % bulges against the lid, inside the art"),
          std::abs(full - 4) <= 1e-6 && bulge < full - 1 && bulge >= -1e-6,
          Format::str("full at %.1f pt from the top, the bulge rises to %.1f", full, bulge));
}

} // namespace

void round2Checks()
{
    if (!MT::reduceMotion())
        jellyChecks();
    restingFingersCheck();
    adoptionChecks();
    menuHoldCheck();
    tuningCheck();
    haloCheck();
    tabPillCheck();
    chargeCheck();
    stillBarsCheck();
    barClockCheck();
    inkCheck();
    holdRingCheck();
    bulgeCheck();
}

} // namespace SelfTest
