#include "notch/ShellGeometry.h"

#include "notch/NotchMotion.h"
#include "ui/MT.h"

#include <algorithm>

namespace {

// v clamped to 0...hi; a negative value gives 0.
double clampUp(double v, double hi)
{
    return std::clamp(v, 0.0, hi);
}

} // namespace

double ShellGeometry::rubber(double p)
{
    if (p < 0)
        return 0;
    if (p <= 1)
        return p;
    return 1 + 0.12 * (1 - 1 / ((p - 1) * 0.55 / 0.12 + 1));
}

double ShellGeometry::tallPoints(double t)
{
    if (t <= 1)
        return std::max(t, 0.0) * 176;
    const double w = (t - 1) * 176;
    return 176 + 120 * (1 - 1 / (w * 0.55 / 120 + 1));
}

ShellGeometry ShellGeometry::compute(const NotchMotion& m, const QSizeF& notch, bool hasNotch,
                                     bool resting)
{
    Q_UNUSED(hasNotch)
    // most layers ask for the same frame's outline: it is worked out once
    // (the look, and with it the open radius, is fixed for the process)
    struct Kept
    {
        quint64 serial = 0;
        QSizeF notch;
        bool reduceMotion = false;
        ShellGeometry g;
    };
    static Kept kept[2]; // live, resting
    Kept& k = kept[resting ? 1 : 0];
    const bool reduceMotion = MT::reduceMotion();
    if (k.serial != m.serial() || k.notch != notch || k.reduceMotion != reduceMotion)
        k = {.serial = m.serial(),
             .notch = notch,
             .reduceMotion = reduceMotion,
             .g = worked(m, notch, resting)};
    return k.g;
}

ShellGeometry ShellGeometry::worked(const NotchMotion& m, const QSizeF& notch, bool resting)
{
    const double w0 = notch.width();
    const double h0 = notch.height();
    auto live = [resting](const NotchMotion::Axis& axis) { return resting ? 0.0 : axis.x; };
    const double ph = live(m.ph());
    const double pw = live(m.pw());
    const double pwNear = live(m.pwNear());
    const double tall = live(m.tall());
    const double swell = live(m.swell());
    const double stretch = live(m.stretch());
    const double wobble = live(m.wobble());
    const double lean = live(m.lean());
    const double mouth = live(m.mouth());
    const double side = resting ? 0 : m.side();
    const double phC = clampUp(ph, 1);

    ShellGeometry g;

    // Widths.
    const double closedW = w0 + 12 + 2 * (h0 + 14) * clampUp(m.a().x, 1.2);
    const double pkC = clampUp(m.pk().x, 1.2);
    const double volC = clampUp(m.vol().x, 1.2);
    const double shortC = clampUp(m.short_().x, 1);
    const double pkText = m.pkText().x;
    const double peekW = pkText >= 60    ? std::min(std::max(pkText + 86, closedW), 380.0)
                         : closedW > 146 ? std::min(closedW, 380.0)
                                         : 146.0;
    const double volW = std::max(closedW, w0 + 2 * volumeWing);
    const double baseW =
        std::max(closedW + pkC * (peekW - closedW), closedW + volC * (volW - closedW));
    double openW = 520 + 2 * std::max(m.wide().x, 0.0);
    openW += shortC * (400 - openW);
    const double span = openW - baseW;
    const double pQ = rubber(side > 0 ? pwNear : pw);
    const double pP = rubber(side < 0 ? pwNear : pw);
    const double minHalf = w0 / 2 + 6;
    const double q = std::max(minHalf, (18 * swell + baseW + span * pQ) / 2);
    const double p = std::max(minHalf, (18 * swell + baseW + span * pP) / 2);
    g.width = p + q;

    // Height.
    const double closedH = std::max(h0 + 56 * pkC, h0 + 30 * volC);
    const double openH = 152 + (h0 + 52 - 152) * shortC;
    const double tallPt = tallPoints(tall);
    g.height = stretch + 3 * swell + closedH + (openH - closedH) * rubber(ph) + tallPt;

    // Corners.
    g.topRadius = 6 + 8 * phC;
    const double r0 = 10 + 8 * std::max(volC, pkC);
    const double tallExtra = tall > 1 ? std::min(0.15 * (tallPt - 176), 8.0) : 0;
    g.bottomRadius =
        tallExtra + 8 * clampUp(mouth, 1.2) + 2 * swell + r0 + phC * (MT::L::openRadius() - r0);

    // Belly: positive while the height grows.
    if (!resting && !MT::reduceMotion()) {
        const double overshoot =
            m.order() == NotchMotion::Order::stretch && ph >= 1 ? (ph - 1) * 110 : 0;
        const double belly = overshoot + m.ph().v * 0.006 * MT::slowmo() * 120 + m.bellyCarry().x;
        g.belly = std::clamp(belly, -4.0, 8.0);
    }

    // Offset: the entry offset takes over from the lean as the panel widens.
    if (!resting) {
        const double pwC = std::clamp(pw, 0.0, 1.0);
        const double z = m.ox().x * pwC + lean * (1 - pwC);
        g.offsetX = (p - q) / 2 + std::clamp(z, -(p - w0 / 2), q - w0 / 2);
    }

    // Bulge.
    g.bulgeDepth = resting ? 0 : 26 * clampUp(m.bulge().x, 1.2);
    g.bulgeX = m.bulgeX().x;

    // Scale: a squash below 0, the jelly wobble.
    double squash = 0;
    if (ph < 0 && !resting)
        squash = std::min(0.03125 * 10 * (1 - 1 / (-120 * ph * 0.55 / 10 + 1)), 0.08);
    g.scaleX = 1 + 0.06 * wobble;
    g.scaleY = (1 - 0.04 * wobble) * (1 - squash);
    return g;
}

QTransform hangingScale(const ShellGeometry& g, double k)
{
    const double ax = kNotchFrame.width() * (g.offsetX / 640 + 0.5);
    QTransform t;
    t.translate(ax, 0);
    t.scale(g.scaleX * k, g.scaleY * k);
    t.translate(-ax, 0);
    return t;
}
