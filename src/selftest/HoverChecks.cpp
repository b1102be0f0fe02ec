#include "selftest/HoverChecks.h"

#include "base/Format.h"
#include "base/Log.h"
#include "base/SelfTest.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace SelfTest {
namespace {

constexpr double kStep = 1.0 / 120;
const QString kDash = QStringLiteral("—");

// Below this y the pointer has left the open panel's reach (panel bottom + 18).
constexpr double kLeftKY = 170;

struct Harness
{
    HoverScenario sc;
    HoverRun run;
    bool open = false;

    void apply(const HoverDecision& d, double t)
    {
        run.last = d;
        if (d.open) {
            if (!run.openT) {
                run.openT = t;
                run.kind = d.open;
                run.opening = d;
            }
            open = true;
        }
        if (!d.stay) {
            if (!run.closeT)
                run.closeT = t;
            open = false;
        }
        run.maxHint = std::max(run.maxHint, d.hint);
        run.maxTether = std::max(run.maxTether, d.tether);
        run.maxDroplet = std::max(run.maxDroplet, d.droplet);
    }

    HoverGeometry geometry() const { return hoverTestGeometry(open, sc.gesturing); }
};

} // namespace

HoverGeometry hoverTestGeometry(bool open, bool gesturing)
{
    HoverGeometry g;
    g.top = hoverTop;
    g.notch = QRectF(649, hoverTop, 214, 32);
    g.panel = QRectF(496, hoverTop, 520, 152);
    g.open = open;
    g.gestureBusy = gesturing;
    g.menuBarH = 32;
    g.openDelay = 0.15;
    g.restSpeed = 120;
    return g;
}

PointerSample hoverSample(double t, double x, double yUp, double dy, bool button, bool fileDrag,
                          bool down)
{
    return {x, hoverUp(yUp), t, dy, button, fileDrag, down};
}

QString hoverMs(const std::optional<double>& seconds)
{
    return seconds ? Format::str("%.0f ms", *seconds * 1000) : kDash;
}

QString hoverKindName(const std::optional<OpenKind>& kind)
{
    return kind ? toRaw(*kind) : QStringLiteral("none");
}

HoverRun runHover(HoverScenario scenario, const HoverPath& path)
{
    Harness h{std::move(scenario), {}, false};
    h.open = h.sc.expanded;
    // the pending wake-up; NaN when none
    double pending = std::numeric_limits<double>::quiet_NaN();
    for (double t = 0; t <= h.sc.duration + 1e-9; t += kStep) {
        int wakes = 0;
        while (pending <= t) {
            if (wakes == 5) {
                h.run.stalled = true;
                complain(QStringLiteral("  ! wake does not advance"));
                pending = std::numeric_limits<double>::quiet_NaN();
                break;
            }
            const double at = pending;
            const HoverDecision d = h.sc.intent.feed(std::nullopt, at, h.geometry());
            h.apply(d, at);
            ++wakes;
            // no wake, or the same one again, ends the waking
            const double next = d.wake.value_or(at);
            pending = next != at ? next : std::numeric_limits<double>::quiet_NaN();
            if (h.sc.oneWakePerStep)
                break;
        }
        if (h.sc.stopAtOpen && h.run.openT)
            break;
        if (const std::optional<PointerSample> s = path(t)) {
            const HoverDecision d = h.sc.intent.feed(*s, t, h.geometry());
            h.apply(d, t);
            pending = d.wake.value_or(std::numeric_limits<double>::quiet_NaN());
            h.run.lastSampleT = t;
            if (!h.run.leftK && s->y > hoverTop + kLeftKY)
                h.run.leftK = t;
        }
        if (h.sc.stopAtOpen && h.run.openT)
            break;
    }
    return h.run;
}

HoverRun simulate(bool expanded, double duration, bool latched, bool gesturing,
                  const HoverPath& path)
{
    HoverScenario sc;
    sc.expanded = expanded;
    sc.duration = duration;
    sc.gesturing = gesturing;
    if (latched)
        sc.intent.quiet();
    return runHover(std::move(sc), path);
}

namespace {

HoverRun closedRun(double duration, const HoverPath& path)
{
    HoverScenario sc;
    sc.duration = duration;
    return runHover(std::move(sc), path);
}

void sweepCheck(double v)
{
    const HoverRun r = closedRun(1600 / v, [v](double t) -> std::optional<PointerSample> {
        return hoverSample(t, v * t - 44, 970);
    });
    check(Format::str("menu-bar sweep %.0fpt/s never opens", v), !r.openT,
          QStringLiteral("opened at ") + hoverMs(r.openT) +
              Format::str(", max hint %.2f", r.maxHint));
}

void stopCheck()
{
    const HoverRun r = closedRun(2, [](double t) -> std::optional<PointerSample> {
        if (t > 1.37)
            return std::nullopt;
        return hoverSample(t, 356 + 300 * t, 970);
    });
    std::optional<double> after;
    if (r.openT && r.lastSampleT)
        after = *r.openT - *r.lastSampleT;
    const bool passed = after && *after >= 0.15 - 1e-9 && *after <= 0.19 + 1e-9;
    check(QStringLiteral("pointer that stops on the notch opens 150–190 ms later"), passed,
          QStringLiteral("opened ") + hoverMs(after) + QStringLiteral(" after it stopped"));
}

void selectionCheck()
{
    const HoverRun r = closedRun(1, [](double t) -> std::optional<PointerSample> {
        if (t > 0.8)
            return std::nullopt;
        return hoverSample(t, 756, std::min(782 + 400 * t, 974.0), 0, true, false, t == 0);
    });
    check(QStringLiteral("text-selection drag never opens"), !r.openT,
          QStringLiteral("opened at ") + hoverMs(r.openT));
}

void fileDragCheck()
{
    const HoverRun r = closedRun(1.2, [](double t) -> std::optional<PointerSample> {
        return hoverSample(t, 816, 742 + 200 * t, 0, true, true, t == 0);
    });
    check(QStringLiteral("file drag opens"), r.kind == OpenKind::drag,
          QStringLiteral("kind ") + hoverKindName(r.kind) + QStringLiteral(" at ") +
              hoverMs(r.openT) + Format::str(", droplet %.2f", r.maxDroplet));
}

void dwellCheck()
{
    const HoverRun r = closedRun(1.2, [](double t) -> std::optional<PointerSample> {
        if (t > 0.4)
            return std::nullopt;
        return hoverSample(t, 776, 812 + 400 * t);
    });
    check(QStringLiteral("rest in the notch opens (dwell)"), r.kind == OpenKind::dwell,
          QStringLiteral("opened at ") + hoverMs(r.openT));
}

void pushCheck()
{
    const HoverRun r = closedRun(0.6, [](double t) -> std::optional<PointerSample> {
        if (t > 0.3)
            return std::nullopt;
        const double y = std::min(922 + 300 * t, 982.0);
        return hoverSample(t, 756, y, y >= 982 ? -3 : -0.0);
    });
    check(QStringLiteral("pushing into the top edge opens"), r.openT.has_value(),
          hoverKindName(r.kind) + QStringLiteral(" at ") + hoverMs(r.openT));
}

std::optional<double> closedAfterLeaving(const HoverRun& r)
{
    if (!r.closeT || !r.leftK)
        return std::nullopt;
    return *r.closeT - *r.leftK;
}

void fastExitCheck()
{
    const HoverRun r =
        simulate(true, 0.5, false, false, [](double t) -> std::optional<PointerSample> {
            return hoverSample(t, 756, 832 - 1500 * t);
        });
    const std::optional<double> after = closedAfterLeaving(r);
    check(QStringLiteral("exit at 1500pt/s closes in <120ms"), after && *after < 0.12,
          QStringLiteral("closed ") + hoverMs(after) + QStringLiteral(" after leaving K"));
}

void slowExitCheck()
{
    const HoverRun r =
        simulate(true, 1.4, false, false, [](double t) -> std::optional<PointerSample> {
            return hoverSample(t, 756, 832 - 150 * t);
        });
    const std::optional<double> after = closedAfterLeaving(r);
    const bool passed = after && *after >= 0.22 - 1e-9 && *after <= 0.32 + 1e-9;
    check(QStringLiteral("exit at 150pt/s closes in 220–320ms"), passed,
          QStringLiteral("closed ") + hoverMs(after) +
              QStringLiteral(" after leaving K, tether up to ") + Format::str("%.0f", r.maxTether) +
              QStringLiteral("pt"));
}

void outAndBackCheck()
{
    const HoverRun r =
        simulate(true, 1, false, false, [](double t) -> std::optional<PointerSample> {
            const double y = t <= 0.25 ? 832 - 300 * t : std::min(757 + 600 * (t - 0.25), 882.0);
            return hoverSample(t, 756, y);
        });
    check(QStringLiteral("out and back within 150ms stays open"), !r.closeT,
          QStringLiteral("closed at ") + hoverMs(r.closeT));
}

void jitterCheck()
{
    const HoverRun r =
        simulate(true, 1, false, false, [](double t) -> std::optional<PointerSample> {
            return hoverSample(t, 756, 826 + 8 * std::sin(40 * t));
        });
    check(QStringLiteral("±4pt jitter on the edge stays open"), !r.closeT,
          QStringLiteral("closed at ") + hoverMs(r.closeT));
}

void sidewaysCheck()
{
    const HoverRun r =
        simulate(true, 0.6, false, false, [](double t) -> std::optional<PointerSample> {
            return hoverSample(t, 1036 + 400 * t, 970);
        });
    constexpr double leftAt = 0.09;
    std::optional<double> after;
    if (r.closeT)
        after = *r.closeT - leftAt;
    check(QStringLiteral("leaving sideways into the menu bar closes fast"), after && *after < 0.16,
          QStringLiteral("closed ") + hoverMs(after) + QStringLiteral(" after leaving K"));
}

} // namespace

void hoverChecks()
{
    sweepCheck(900);
    sweepCheck(1500);
    stopCheck();
    selectionCheck();
    fileDragCheck();
    dwellCheck();
    pushCheck();
    fastExitCheck();
    slowExitCheck();
    outAndBackCheck();
    jitterCheck();
    sidewaysCheck();
}

} // namespace SelfTest
