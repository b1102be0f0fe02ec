#include "selftest/AuraChecks.h"

#include "base/Format.h"
#include "base/Log.h"
#include "base/SelfTest.h"
#include "light/AmbientConductor.h"
#include "light/AuraArt.h"
#include "light/AuraGeometry.h"
#include "light/InkMask.h"
#include "light/Shaders.h"
#include "ui/MT.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace SelfTest {
namespace {

void spillCheck()
{
    bool inside = true;
    double reach = 0;
    for (const int w : {0, 1}) {
        for (const int s : {0, 1}) {
            for (const double d : {-4.0, 0.0, 4.0}) {
                const double N = 197 + 2 * 46 * w + 18 * s;
                const QRectF frame(320 + d - (N + 56) / 2, 0, N + 56, 54);
                const QRectF notch(frame.center().x() - N / 2, 0, N, 32);
                inside = inside && frame.left() >= 0 && frame.right() <= 640 && frame.top() >= 0 &&
                         frame.bottom() <= 384;
                const QRectF G = frame.adjusted(5, 0, -5, 0);
                for (double y = 0; y <= 54; y += 0.5) {
                    for (double x = frame.left(); x <= frame.right() + 1e-9; x += 0.5) {
                        const double u = (x - G.left()) / G.width();
                        if (u < 0 || u > 1)
                            continue;
                        const double alpha =
                            AuraGeometry::maskAlpha(QPointF(u, (y - G.top()) / G.height())) *
                            AuraGeometry::meshAlpha(QPointF((x - frame.left()) / frame.width(),
                                                            (y - frame.top()) / frame.height())) *
                            AuraGeometry::kInnerPeak;
                        if (alpha < 0.02 || notch.contains(QPointF(x, y)))
                            continue;
                        const double dx = x < notch.left()    ? notch.left() - x
                                          : x > notch.right() ? x - notch.right()
                                                              : 0;
                        const double dy = std::max(y - notch.bottom(), 0.0);
                        reach = std::max(reach, std::hypot(dx, dy));
                    }
                }
            }
        }
    }
    check(QStringLiteral("aura: the frame stays inside the window, the visible spill ≤ 18 pt"),
          inside && reach <= 18, Format::str("reach %.1f pt", reach));
}

void opacityCheck()
{
    // the inner layer's highest value: the spark's start or a kick's peak
    double inner = AuraGeometry::kInnerPeak;
    for (const double bpm : {86.0, 110.0, 132.0})
        for (const double energy : {0.55, 0.8, 1.0})
            for (const double v : AuraGeometry::kickKeyframes(bpm, energy))
                inner = std::max(inner, v);
    double highest = 0;
    for (const bool light : {false, true})
        for (const bool ember : {false, true})
            highest = std::max(highest, inner * AuraGeometry::outerOpacity(1, light, ember));
    const double factor =
        AuraGeometry::outerOpacity(1, true, false) / AuraGeometry::outerOpacity(1, false, false);
    check(QStringLiteral("aura: opacity never above 0.6 (spark and kick included)"),
          highest <= 0.6 + 1e-12 && std::abs(factor - 0.55) < 1e-12,
          Format::str("max %.2f; light appearance ×%.2f", highest, factor));
}

void bloomCheck()
{
    struct Layer
    {
        QSizeF size;
        QPointF anchor;
    };
    const std::array<Layer, 3> layers{
        {{{345, 54}, {53, 16}}, {{520, 152}, {68, 88}}, {{520, 328}, {96, 108}}}};
    double smallest = std::numeric_limits<double>::infinity();
    for (const Layer& l : layers) {
        const double core = InkMask::radius(l.size) * InkMask::core(false, false);
        double far = 0;
        for (const QPointF corner :
             {QPointF(0, 0), QPointF(l.size.width(), 0), QPointF(0, l.size.height()),
              QPointF(l.size.width(), l.size.height())})
            far = std::max(far, std::hypot(corner.x() - l.anchor.x(), corner.y() - l.anchor.y()));
        smallest = std::min(smallest, core / far);
    }
    check(QStringLiteral("ink bloom: the mask's core covers the whole layer at the end"),
          smallest >= 1,
          Format::str("core radius / farthest corner ≥ %.2f (aura, panel, tall)", smallest));
}

struct Flags
{
    bool lit, aura, spectrum;
};

// A fresh conductor in the off phase, then sleeping (a player that does not
// play), then playing.
std::array<Flags, 3> conductorRun()
{
    AmbientConductor c;
    c.clock = [] { return 0.0; };
    const auto flags = [&c] { return Flags{c.lit(), c.auraLive(), c.spectrumLive()}; };
    const Flags off = flags();
    c.setPlayback(true, false);
    const Flags sleeping = flags();
    c.setPlayback(true, true);
    return {off, sleeping, flags()};
}

void conductorCheck()
{
    const MT::Temperament was = MT::temperament();
    const bool wasReduced = MT::reduceMotion();
    MT::resetForSelfTest(MT::Temperament::lively, false);
    const std::array<Flags, 3> plain = conductorRun();
    MT::resetForSelfTest(MT::Temperament::lively, true);
    const std::array<Flags, 3> reduced = conductorRun();
    MT::resetForSelfTest(was, wasReduced);
    bool ok = true;
    for (const auto& run : {plain, reduced})
        for (int i = 0; i < 2; ++i)
            ok = ok && !run[std::size_t(i)].aura && !run[std::size_t(i)].spectrum;
    ok = ok && plain[2].aura && plain[2].spectrum;
    // still, not gone: the glow shows but does not move
    ok = ok && reduced[2].lit && !reduced[2].aura && reduced[2].spectrum;
    check(QStringLiteral(
              "conductor: aura and spectrum off when sleeping; RM keeps the spectrum only"),
          ok,
          QStringLiteral(
              "sleeping/off → aura, spectrum false; Reduce Motion → spectrum on, aura still"));
}

void modeCheck()
{
    bool ok = true;
    for (const bool avail : {false, true}) {
        for (const bool lp : {false, true}) {
            for (const bool rm : {false, true}) {
                const ShaderMode m = ShaderMode::of(avail, lp, rm);
                if (!avail)
                    ok = ok && m == ShaderMode{};
                else if (lp)
                    ok = ok && m.dither && m.inkEdge && !m.gloss;
            }
        }
    }
    check(QStringLiteral("shaders: mode truth table (8 cases)"), ok,
          QStringLiteral("no metallib → all fallbacks; LP → dither + ink, no gloss"));
}

void fallbackCheck()
{
    Log::print(QStringLiteral("shaders unavailable — fallbacks active"));
    const bool fallback = ShaderMode::current() == ShaderMode{} && InkMask::core() == 0.78;
    check(QStringLiteral("shaders: unavailable → every hook is its fallback"), fallback,
          Shaders::metallibURL() ? QStringLiteral("BRISEL_SHADERS=0")
                                 : QStringLiteral("no default.metallib in the bundle"));
}

void ignCheck()
{
    std::array<int, 8> bins{};
    double sum = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const double v = AuraArt::ign(x, y);
            ++bins[std::size_t(std::min(int(8 * v), 7))];
            sum += v;
        }
    }
    const double mean = sum / 4096;
    bool ok = std::abs(mean - 0.5) < 0.01;
    QStringList counts;
    for (const int n : bins) {
        ok = ok && std::abs(n - 512) <= 79;
        counts << QString::number(n);
    }
    check(QStringLiteral("dither: IGN is uniform in [0, 1)"), ok,
          Format::str("mean %.3f; octiles ", mean) + counts.join(QLatin1Char(' ')));
}

void rampCheck()
{
    const auto truth = [](int x) { return x * 0.1 / 449 * 255; };
    double worstDither = 0, worstPlain = 0;
    for (int k = 0; k <= 441; ++k) {
        double sumTrue = 0, sumDither = 0, sumPlain = 0;
        for (int y = 0; y < 8; ++y) {
            for (int x = k; x < k + 8; ++x) {
                const double v = truth(x);
                sumTrue += v;
                sumDither += std::clamp(std::round(v + AuraArt::ign(x, y) - 0.5), 0.0, 255.0);
                sumPlain += std::round(v);
            }
        }
        worstDither = std::max(worstDither, std::abs(sumDither - sumTrue) / 64);
        worstPlain = std::max(worstPlain, std::abs(sumPlain - sumTrue) / 64);
    }
    check(QStringLiteral("dither: a dark ramp's local mean stays on the true ramp"),
          worstDither < 0.1 && 3 * worstDither < worstPlain,
          Format::str("worst 8×8 px mean error: dithered %.2f levels, plain rounding %.2f",
                      worstDither, worstPlain));
}

void floatCheck()
{
    const AuraArt::Pair both = AuraArt::images(Palette::neutral());
    check(QStringLiteral("dither: the aura is rendered in float and rounded through IGN"),
          AuraArt::lastFloat() && !both.lit.isNull() && !both.ember.isNull(),
          QStringLiteral("extendedLinear → P3 8-bit"));
}

void inkEdgeCheck()
{
    const double clean = InkMask::core(false, false);
    const double edged = InkMask::core(true, false);
    check(QStringLiteral("ink edge: the shader's mask edge only tightens"),
          edged >= clean && clean == 0.78 && edged == 0.95,
          QStringLiteral("core ") + Format::shortest(clean) + QStringLiteral(" clean, ") +
              Format::shortest(edged) + QStringLiteral(" with the ink edge"));
}

} // namespace

void auraChecks()
{
    spillCheck();
    opacityCheck();
    bloomCheck();
    conductorCheck();
}

void shaderChecks()
{
    modeCheck();
    // the library and probe checks need shader functions, which this build has none of
    if (!Shaders::available())
        fallbackCheck();
    ignCheck();
    rampCheck();
    floatCheck();
    inkEdgeCheck();
}

} // namespace SelfTest
