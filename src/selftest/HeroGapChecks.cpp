#include "selftest/HeroGapChecks.h"

#include "base/Format.h"
#include "base/SelfTest.h"
#include "light/Ambience.h"
#include "light/AmbientConductor.h"
#include "light/PaletteEngine.h"
#include "light/SweepLight.h"
#include "media/HeroArtwork.h"
#include "media/NowPlaying.h"
#include "notch/ShellGeometry.h"
#include "selftest/EngineRig.h"
#include "selftest/HoverChecks.h"
#include "shell/HoverCommit.h"
#include "shell/NotchController.h"
#include "ui/MT.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace SelfTest {
namespace {

using HeroPath::Slot;
using Key = NotchMotion::Key;

const Slot kSpeck{QRectF(316, 12, 8, 8), 2.5};

Slot wingSlot(double a)
{
    return {QRectF(235.5 - 46 * a, 5, 22, 22), MT::Hero::wingRadius()};
}

Slot peekSlot(double a)
{
    return {QRectF(239.5 - 46 * a, 40, 40, 40), 8};
}

Slot cardSlot()
{
    return {QRectF(88, 48, 80, 80), MT::Hero::cardRadius()};
}

Slot collapsed(double a, double f, double p)
{
    return HeroPath::lerp(HeroPath::lerp(kSpeck, wingSlot(a), f), peekSlot(a), p);
}

bool near(double a, double b)
{
    return std::abs(a - b) <= 1e-9;
}

QString rectText(const QRectF& r)
{
    const QRect i = r.toAlignedRect(); // the integral rect
    return Format::str("(%.1f, %.1f, %.1f, %.1f)", double(i.x()), double(i.y()), double(i.width()),
                       double(i.height()));
}

void heroChecks()
{
    const Slot c0 = collapsed(0, 0, 0);
    const Slot c1 = collapsed(1, 1, 0);
    const Slot c2 = collapsed(1, 0, 0);
    check(QStringLiteral("hero: a speck behind the camera, the wing when it is out"),
          c0 == kSpeck && near(kSpeck.rect.width(), 8) && near(kSpeck.rect.center().x(), 320) &&
              c1 == wingSlot(1) && c2 == kSpeck,
          QStringLiteral("speck ") + rectText(kSpeck.rect) + QStringLiteral(", wing ") +
              rectText(wingSlot(1).rect));

    const Slot f0 = HeroPath::flight(c0, cardSlot(), 0);
    const Slot f1 = HeroPath::flight(c0, cardSlot(), 1);
    check(QStringLiteral("hero: the speck grows into the card"),
          near(f0.rect.width(), 8) && near(f1.rect.width(), 80) && near(f1.rect.top(), 48),
          Format::str("%.0f → %.0f pt", f0.rect.width(), f1.rect.width()));

    const Slot s = collapsed(0.3, HeroPath::collapsedBlend(0.3), 0);
    const double w = s.rect.width();
    const double x = s.rect.center().x();
    check(QStringLiteral("hero: the wing art slides out from under the housing (scale ≈ 0.36 → 1)"),
          w > 8 && w < 22 && x > 200.5 && x < 320, Format::str("a 0.3: %.1f pt at x %.1f", w, x));

    const double leaving = HeroPath::haze(false, 0.1, 0);
    const double arriving = HeroPath::haze(false, 0.8, 0);
    const double half = HeroPath::haze(true, 0, 0.5);
    const double out = HeroPath::haze(true, 0, 1);
    check(QStringLiteral("hero: speck and wing sharpen as they arrive"),
          MT::reduceMotion() || (leaving > 4 && arriving == 0 && near(half, 2) && out == 0),
          Format::str("speck %.1f → %.1f, wing %.1f → %.1f pt", leaving, arriving, half, out));
}

// The peek banner's width, from the shell's own rule: the notch with its
// wings (or without) and the peek fully out around a text of width w.
double banner(double textWidth, bool wings)
{
    NotchMotion m;
    m.jump(Key::a, wings ? 1 : 0);
    m.jump(Key::pk, 1);
    m.jump(Key::pkText, textWidth);
    return ShellGeometry::compute(m, QSizeF(185, 32), true, false).width;
}

void peekCheck()
{
    const double shortText =
        NotchController::peekTextWidth(QStringLiteral("Hi"), QStringLiteral("Me"));
    const double midText = NotchController::peekTextWidth(
        QStringLiteral("Under The Milky Way Again"), QStringLiteral("The Church"));
    QString longTitle;
    for (int i = 0; i < 8; ++i)
        longTitle += QStringLiteral("Very long title ");
    const double longText = NotchController::peekTextWidth(longTitle, QStringLiteral("x"));
    const double shortB = banner(shortText, true);
    const double midB = banner(midText, false);
    const double longB = banner(longText, true);
    check(QStringLiteral("peek: the banner is as wide as its words (wings ≤ w ≤ 380)"),
          near(shortB, 289) && midB > 197 && midB < 380 && near(midB, midText + 86) &&
              shortText < midText && near(longB, 380),
          Format::str("short %.0f, mid %.0f (text %.0f), long %.0f", shortB, midB, midText, longB));
}

struct Dwell
{
    std::optional<OpenKind> kind;
    double speed = 0;
};

Dwell dwell(double limit, const std::function<QPointF(double)>& path)
{
    HoverIntent intent;
    const HoverGeometry g = hoverTestGeometry(false, false);
    std::optional<double> wake;
    double t = 0;
    const auto opened = [](const HoverDecision& d) -> std::optional<Dwell> {
        if (d.open)
            return Dwell{d.open, d.speed};
        return std::nullopt;
    };
    while (true) {
        if (t <= limit + 1e-9) {
            const QPointF p = path(t);
            const HoverDecision d = intent.feed(hoverSample(t, p.x(), p.y()), t, g);
            if (const auto o = opened(d))
                return *o;
            wake = d.wake;
        }
        t += kFrame;
        if (t >= 1.5 - 1e-9)
            return {};
        if (wake && *wake <= t) {
            const double at = *wake;
            const HoverDecision d = intent.feed(std::nullopt, at, g);
            if (const auto o = opened(d))
                return *o;
            wake = d.wake;
        }
    }
}

QString dwellText(const Dwell& d)
{
    return (d.kind ? toRaw(*d.kind) : QStringLiteral("none")) +
           Format::str(" at %.0f pt/s", d.kind ? d.speed : 0.0);
}

void throwChecks()
{
    const Dwell dart =
        dwell(0.25, [](double t) { return QPointF(396 + 360 * std::min(t, 0.24) / 0.24, 970); });
    check(QStringLiteral("throw: a 1500 pt/s dart that stops dead is thrown (x > 0.5)"),
          dart.kind == OpenKind::dwell && HoverCommit::throwX(dart.speed) > 0.5, dwellText(dart));
    const Dwell drift =
        dwell(0.5, [](double t) { return QPointF(766, 890 + 150 * std::min(t, 0.48)); });
    check(QStringLiteral("throw: a 150 pt/s drift is gentle (< 300 pt/s)"),
          drift.kind == OpenKind::dwell && drift.speed < 300, dwellText(drift));

    EngineRig rig(0);
    const bool opened = drift.kind.has_value();
    rig.motion->open(opened ? HoverCommit::throwX(drift.speed) : 0, 0, 0,
                     opened ? std::optional<double>(drift.speed) : std::nullopt,
                     NotchMotion::Order::drip);
    double peak = 0;
    for (int i = 0; i < int(2 * MT::slowmo() * 120); ++i) {
        rig.step();
        peak = std::max(peak, rig.motion->ph().x);
    }
    check(QStringLiteral("throw: the slow drift glides open with no bounce"), peak <= 1.001,
          Format::str("peak ph %.4f", peak));
}

void paletteCheck()
{
    Ambience ambience(Ambience::immediateAnimator(), Ambience::immediateExecutor());
    const auto& track = NowPlaying::demoTracks()[0];
    const QImage cover = NowPlaying::demoArtwork(0, track.hues);
    const PaletteSpec spec = PaletteEngine::extract(cover, QStringLiteral("t"));
    // the token goes up by one and the extraction finishes with it
    ambience.ingest(cover, QStringLiteral("t"));
    const Palette before = ambience.palette();
    ambience.ingest(QImage(), QString());
    const bool neutral = ambience.palette().spec == Palette::neutral().spec;
    check(QStringLiteral("palette: nothing playing resets to neutral"),
          !(before.spec == Palette::neutral().spec) && before.spec == spec && neutral &&
              !spec.isMono,
          QStringLiteral("after a red cover: neutral=") +
              (neutral ? QStringLiteral("true") : QStringLiteral("false")));
}

int sweeps(std::initializer_list<double> starts)
{
    int count = 0;
    double firedAt = -std::numeric_limits<double>::infinity();
    for (const double at : starts) {
        if (SweepLight::merges(firedAt, at, MT::slowmo()))
            continue;
        ++count;
        firedAt = at;
    }
    return count;
}

void sweepCheck()
{
    check(QStringLiteral("sweep: a cover and its bloom are one sheen"),
          sweeps({10, 10.1}) == 1 && sweeps({10, 10 + 0.3 * MT::slowmo()}) == 2,
          QStringLiteral("0.1 s apart → one, 0.3 s → two"));
}

void chargeCheck()
{
    AmbientConductor c;
    c.clock = [] { return 0.0; };
    c.setCharging(true);
    const bool live = c.chargeLive();
    c.setVisible(false);
    const bool unseen = c.chargeLive();
    c.setVisible(true);
    c.setCharging(false);
    const auto text = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    check(QStringLiteral("conductor: charging is a phase, lit only while seen"),
          live && !unseen && !c.chargeLive() && !c.charging(),
          QStringLiteral("live=") + text(live) + QStringLiteral(", unseen=") + text(unseen));
}

} // namespace

void heroGapChecks()
{
    heroChecks();
    peekCheck();
    throwChecks();
    paletteCheck();
    sweepCheck();
    chargeCheck();
}

} // namespace SelfTest
