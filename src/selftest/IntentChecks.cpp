#include "selftest/IntentChecks.h"

#include "base/Format.h"
#include "base/SelfTest.h"
#include "notch/NotchMotion.h"
#include "notch/ShellGeometry.h"
#include "selftest/HoverChecks.h"
#include "shell/PanelRects.h"
#include "ui/MT.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace SelfTest {

namespace {

constexpr double kStep = 1.0 / 120;

// ---- intent ----

HoverRun pressRun(double d)
{
    HoverScenario sc;
    sc.duration = d + 0.05;
    return runHover(std::move(sc), [d](double t) -> std::optional<PointerSample> {
        if (t > d + 1e-9)
            return std::nullopt;
        return hoverSample(t, 756, 972, 0, t < d - 1e-9, false, t == 0);
    });
}

void pressCheck()
{
    const HoverRun shortPress = pressRun(0.1);
    const HoverRun longPress = pressRun(0.4);
    const bool passed = shortPress.kind == OpenKind::click && longPress.kind != OpenKind::click;
    check(QStringLiteral("intent: a 0.1 s press is a click, a 0.4 s press is not"),
          passed && !shortPress.stalled && !longPress.stalled,
          QStringLiteral("0.1 s → ") + hoverKindName(shortPress.kind) +
              QStringLiteral(", 0.4 s → ") + hoverKindName(longPress.kind));
}

void latchCheck()
{
    const HoverRun resting =
        simulate(false, 1, true, false, [](double t) -> std::optional<PointerSample> {
            if (t > 0.2)
                return std::nullopt;
            return hoverSample(t, 766, 970);
        });
    const HoverRun back =
        simulate(false, 1.6, true, false, [](double t) -> std::optional<PointerSample> {
            if (t > 0.55)
                return std::nullopt;
            const double y = t <= 0.25 ? 970 - 360 * t : 880 + 300 * (t - 0.25);
            return hoverSample(t, 756, y);
        });
    const bool passed = !resting.openT && back.kind == OpenKind::dwell;
    check(QStringLiteral("intent: latched blocks a dwell until the pointer leaves"),
          passed && !resting.stalled && !back.stalled,
          QStringLiteral("resting → ") + hoverMs(resting.openT) +
              QStringLiteral("; out and back → ") + hoverKindName(back.kind) +
              QStringLiteral(" at ") + hoverMs(back.openT));
}

void gestureCheck()
{
    const HoverRun dwell =
        simulate(false, 1, false, true, [](double t) -> std::optional<PointerSample> {
            if (t > 0.2)
                return std::nullopt;
            return hoverSample(t, 766, 970);
        });
    const HoverRun exit =
        simulate(true, 1, false, true, [](double t) -> std::optional<PointerSample> {
            return hoverSample(t, 756, 832 - 600 * t);
        });
    const bool passed = !dwell.openT && !exit.closeT && exit.last.stay;
    check(QStringLiteral("intent: no dwell and no close while a gesture owns input"),
          passed && !dwell.stalled && !exit.stalled,
          QStringLiteral("dwell ") + hoverMs(dwell.openT) + QStringLiteral(", close ") +
              hoverMs(exit.closeT));
}

void sideApproachCheck()
{
    HoverScenario sc;
    sc.duration = 1.2;
    sc.oneWakePerStep = true;
    sc.stopAtOpen = true;
    const HoverRun r = runHover(std::move(sc), [](double t) -> std::optional<PointerSample> {
        if (t > 0.35)
            return std::nullopt;
        return hoverSample(t, 596 + 160 * std::min(t, 0.3) / 0.3, 970);
    });
    const QPointF v = r.opening ? r.opening->approach : QPointF();
    const bool passed = r.kind == OpenKind::dwell && v.x() > 150 && v.x() > 0 &&
                        1.5 * std::abs(v.y()) < std::abs(v.x());
    check(
        QStringLiteral("intent: an approach from the left opens with side +1"),
        passed && !r.stalled,
        Format::str("kind %s, v=(%+.0f, %+.0f)", qPrintable(hoverKindName(r.kind)), v.x(), v.y()));
}

QString rectText(const QRectF& r)
{
    const double x = std::floor(r.left()), y = std::floor(r.top());
    const double w = std::ceil(r.right()) - x, h = std::ceil(r.bottom()) - y;
    return Format::str("(%.1f, %.1f, %.1f, %.1f)", x, y, w, h);
}

void hitShapeCheck()
{
    // A 1512 pt wide screen; a band at (170, 0) of 300 × 88 in panel points.
    constexpr double midX = 756, top = 0, notchH = 32;
    const QRectF band(170, 0, 300, 88);
    const QRectF collapsed = PanelRects::liveShapeHit(midX, top, band.left(), band.width(),
                                                      band.height(), notchH, false);
    const QRectF pressed =
        PanelRects::liveShapeHit(midX, top, band.left(), band.width(), band.height(), notchH, true);
    const QPointF inNotch(756, hoverUp(970)), underNotch(756, hoverUp(932)),
        beside(926, hoverUp(970));
    const bool passed = collapsed.contains(inNotch) && !collapsed.contains(underNotch) &&
                        !collapsed.contains(beside) && pressed.contains(underNotch);
    check(QStringLiteral("hit-shape: collapsed band passes through, a press peek takes it"), passed,
          QStringLiteral("collapsed ") + rectText(collapsed) + QStringLiteral(", pressed ") +
              rectText(pressed));
}

// ---- approach ----

constexpr QSizeF kNotch{185, 32};
constexpr double kRequiredHalf = 185.0 / 2 + 6;

struct Halves
{
    double left = 0; // outline's left x in the 640 pt panel
    double right = 0;
    double height = 0;
    double leftHalf() const { return 320 - left; }
    double rightHalf() const { return right - 320; }
};

Halves halves(const NotchMotion& m)
{
    const ShellGeometry g = ShellGeometry::compute(m, kNotch, true, false);
    return {g.offsetX + 320 - g.width / 2, g.offsetX + 320 + g.width / 2, g.height};
}

// A fresh engine on a test clock from 0 s, without haptics.
struct TestEngine
{
    NotchMotion motion;
    double t = 0;
    TestEngine()
    {
        motion.clock = [this] { return t; };
        motion.setHapticsEnabled(false);
    }
    void step()
    {
        t += kStep;
        motion.step(t);
    }
};

int steps(double seconds)
{
    return int(seconds * MT::slowmo() / kStep);
}

struct SideRun
{
    double worst = 0;
    std::optional<double> lead;
};

SideRun sideRun(double side, double throwX)
{
    TestEngine e;
    SideRun out{std::numeric_limits<double>::infinity(), std::nullopt};
    auto measure = [&] {
        const Halves h = halves(e.motion);
        out.worst =
            std::min({out.worst, h.leftHalf() - kRequiredHalf, h.rightHalf() - kRequiredHalf});
        return h;
    };
    e.motion.open(throwX, -60 * side, side, 600, NotchMotion::Order::drip);
    for (int i = 0, n = steps(1.5); i < n; ++i) {
        e.step();
        const Halves h = measure();
        if (!out.lead && e.t >= 0.12 * MT::slowmo() - 1e-9)
            out.lead = side > 0 ? h.leftHalf() - h.rightHalf() : h.rightHalf() - h.leftHalf();
    }
    e.motion.close(throwX, -side, std::nullopt);
    for (int i = 0, n = steps(1.5); i < n; ++i) {
        e.step();
        measure();
    }
    return out;
}

void halvesAndLeadChecks()
{
    double worst = std::numeric_limits<double>::infinity();
    bool leads = true;
    QStringList texts;
    for (const double side : {-1.0, 1.0}) {
        for (const double throwX : {0.0, 1.0}) {
            const SideRun r = sideRun(side, throwX);
            worst = std::min(worst, r.worst);
            leads = leads && r.lead && *r.lead >= 8;
            texts << Format::str("%+.0f/x%.0f: %.0f", side, throwX, r.lead.value_or(-1));
        }
    }
    check(QStringLiteral("approach: both halves ≥ notchW/2 + 6 every frame (open and close)"),
          worst >= -1e-9, Format::str("worst margin %.3f pt", worst));
    check(QStringLiteral("approach: the near edge leads the far edge by ≥ 8 pt at 120 ms"), leads,
          texts.join(QStringLiteral(", ")) + QStringLiteral(" pt"));
}

// The outline as it was drawn before approach sides existed.
struct Outline
{
    double width = 0;
    double offset = 0;
};

Outline referenceOutline(const NotchMotion& m)
{
    const double a = m.a().x, pk = m.pk().x, pkText = m.pkText().x, pw = m.pw().x;
    double w = a >= 0 ? 197 + 2 * 46 * std::min(a, 1.2) : 197;
    double peek = 0;
    if (pkText >= 60)
        peek = std::min(std::max(w, pkText + 86), 380.0);
    else
        peek = w > 146 ? std::min(w, 380.0) : 146;
    const double k = pk >= 0 ? std::min(pk, 1.2) : 0;
    w += k * (peek - w);
    double g = 0;
    if (pw <= 1)
        g = std::max(pw, 0.0);
    else
        g = 1 + 0.12 * (1 - 1 / ((pw - 1) * 0.55 / 0.12 + 1));
    w += (520 - w) * g + 18 * m.swell().x;
    const double width = std::max(197.0, w);
    const double limit = std::max((width - 185) / 2, 0.0);
    const double p = std::clamp(pw, 0.0, 1.0);
    const double offset = std::clamp(m.ox().x * p + m.lean().x * (1 - p), -limit, limit);
    return {width, offset};
}

void sideZeroCheck()
{
    TestEngine e;
    e.motion.retarget(NotchMotion::Key::swell, 0.6, MT::swell, std::nullopt);
    e.motion.open(0.5, 40, 0, std::nullopt, NotchMotion::Order::drip);
    double outline = 0, near = 0;
    for (int i = 1, n = steps(2); i <= n; ++i) {
        e.step();
        if (i == 31)
            e.motion.close(0.3, 0, std::nullopt);
        const ShellGeometry g = ShellGeometry::compute(e.motion, kNotch, true, false);
        const Outline ref = referenceOutline(e.motion);
        outline =
            std::max({outline, std::abs(g.width - ref.width), std::abs(g.offsetX - ref.offset)});
        near = std::max(near, std::abs(e.motion.pwNear().x - e.motion.pw().x));
    }
    const bool passed = outline < 1e-9 && near < 1e-12 && e.motion.side() == 0;
    check(QStringLiteral("approach: side 0 is identical to the old geometry"), passed,
          Format::str("max deviation %.2e pt, |pwNear − pw| %.1e", outline, near));
}

void reversalCheck()
{
    TestEngine e;
    e.motion.open(0.3, 0, 1, 600, NotchMotion::Order::drip);
    for (int i = 0; i < 15; ++i)
        e.step();
    const Halves a = halves(e.motion);
    e.motion.close(0.3, -1, std::nullopt);
    e.motion.step(e.t);
    const Halves b = halves(e.motion);
    const double moved = std::max(
        {std::abs(a.left - b.left), std::abs(a.right - b.right), std::abs(a.height - b.height)});
    const bool passed = moved < 1e-9 && e.motion.side() == -1;
    check(QStringLiteral("approach: reversing the side mid-flight doesn't pop"), passed,
          Format::str("edge moved %.2e pt at the reversal instant, side now %+.0f", moved,
                      e.motion.side()));
}

void slowArrivalCheck()
{
    TestEngine e;
    e.motion.open(0, 0, 1, 200, NotchMotion::Order::drip);
    double peak = e.motion.ph().x;
    for (int i = 0, n = steps(2); i < n; ++i) {
        e.step();
        peak = std::max(peak, e.motion.ph().x);
    }
    check(QStringLiteral("approach: a slow lateral arrival unfolds without a bounce"),
          peak <= 1.001, Format::str("peak ph %.4f", peak));
}

} // namespace

void intentChecks()
{
    pressCheck();
    latchCheck();
    gestureCheck();
    sideApproachCheck();
    hitShapeCheck();
}

void approachChecks()
{
    halvesAndLeadChecks();
    sideZeroCheck();
    reversalCheck();
    slowArrivalCheck();
}

} // namespace SelfTest
