#include "selftest/MorphChecks.h"

#include "base/Format.h"
#include "base/SelfTest.h"
#include "media/views/HomeView.h"
#include "media/views/TransportRow.h"
#include "notch/ShellGeometry.h"
#include "selftest/EngineRig.h"
#include "shelf/ShelfView.h"
#include "shell/HoverCommit.h"
#include "ui/MT.h"
#include "ui/Transitions.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace SelfTest {
namespace {

using Order = NotchMotion::Order;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const QSizeF kNotch(185, 32);

ShellGeometry geometry(const NotchMotion& m)
{
    return ShellGeometry::compute(m, kNotch, true, false);
}

QRectF shellRect(const ShellGeometry& g)
{
    return {320 - g.width / 2 + g.offsetX, 0, g.width, g.height};
}

void stretchChecks()
{
    const double s = MT::slowmo();
    EngineRig rig(0);
    NotchMotion& m = *rig.motion;
    m.open(0, 0, 0, std::nullopt, Order::stretch);
    double prevPh = m.ph().x;
    double prevPw = m.pw().x;
    double largestJump = 0;
    const auto jumpStep = [&] {
        const double ph = m.ph().x;
        const double pw = m.pw().x;
        largestJump = std::max({largestJump, std::abs(ph - prevPh), std::abs(pw - prevPw)});
        prevPh = ph;
        prevPw = pw;
    };

    std::optional<double> openGap;
    double peakPh = 0;
    double bellyAtPeak = kNaN;
    double largestBelly = 0;
    for (int i = 0, n = stepsFor(2); i < n; ++i) {
        rig.step();
        jumpStep();
        if (!openGap && *rig.time >= 0.12 * s - 1e-9)
            openGap = m.pw().x - m.ph().x;
        const ShellGeometry g = geometry(m);
        if (m.ph().x > peakPh) {
            peakPh = m.ph().x;
            bellyAtPeak = g.belly;
        }
        largestBelly = std::max(largestBelly, g.belly);
    }

    const double closedAt = *rig.time;
    m.close(0, 0, std::nullopt);
    std::optional<double> closeGap;
    double lowest = 0;
    for (int i = 0, n = stepsFor(1.5); i < n; ++i) {
        rig.step();
        jumpStep();
        lowest = std::min({lowest, m.ph().x, m.pw().x});
        if (!closeGap && *rig.time >= closedAt + 0.08 * s - 1e-9)
            closeGap = m.pw().x - m.ph().x;
    }

    check(QStringLiteral("morph: stretch order — width leads height at 120 ms"),
          openGap && *openGap >= 0.08, Format::str("pw − ph = %+.3f", openGap.value_or(kNaN)));
    check(QStringLiteral("morph: the bottom bulges 3–8 pt AT the overshoot peak"),
          bellyAtPeak >= 3 && bellyAtPeak <= 8 && largestBelly <= 8,
          Format::str("belly %.1f pt at ph %.3f (max %.1f)", bellyAtPeak, peakPh, largestBelly));
    check(QStringLiteral("morph: stretch closes bottom-first (height leads at 80 ms)"),
          closeGap && *closeGap > 0.05 && lowest >= -0.0005,
          Format::str("pw − ph = %+.3f, min %.4f", closeGap.value_or(kNaN), lowest));
    check(QStringLiteral("morph: stretch order is continuous"), largestJump < 0.09,
          Format::str("max |Δx| per frame %.4f", largestJump));
}

void orderCheck()
{
    // approaches in screen orientation, y downwards, pt/s
    const bool fromBelow = HoverCommit::order(OpenKind::dwell, {40, -600}) == Order::drip;
    const bool alongBar = HoverCommit::order(OpenKind::dwell, {900, 30}) == Order::stretch;
    const bool resting = HoverCommit::order(OpenKind::dwell, {}) == Order::stretch;
    const bool pushing = HoverCommit::order(OpenKind::push, {0, -300}) == Order::stretch;
    const bool click = HoverCommit::order(OpenKind::click, {900, 0}) == Order::drip;
    const bool file = HoverCommit::order(OpenKind::drag, {}) == Order::drip;
    check(QStringLiteral("morph: order by context"),
          fromBelow && alongBar && resting && pushing && click && file,
          QStringLiteral("from below drips; along the bar, resting or pushing stretches; "
                         "click/file drip"));
}

// Content of the open panel: where each item starts on the content clock and
// where its top edge lies, panel points.
struct Item
{
    const char* name;
    double start;
    QRectF top; // the item's top edge
};
const Item kItems[] = {
    {"title", 0.14, QRectF(182, 90, 150, 0)},     {"artist", 0.20, QRectF(182, 108, 150, 0)},
    {"time", 0.14, QRectF(420, 124, 60, 0)},      {"date", 0.20, QRectF(420, 141, 60, 0)},
    {"controls", 0.26, QRectF(438, 148, 114, 0)},
};
constexpr int kTitle = 0, kDate = 3, kControls = 4;

QString sinceClose(const std::optional<double>& t, double closedAt)
{
    return t ? Format::str("%.0f ms", (*t - closedAt) * 1000) : QStringLiteral("—");
}

void twoClocks(Order order)
{
    EngineRig rig(0);
    NotchMotion& m = *rig.motion;
    m.open(0, 0, 0, std::nullopt, order);
    for (int i = 0, n = stepsFor(2); i < n; ++i)
        rig.step();
    m.close(0, 0, std::nullopt);
    const double closedAt = *rig.time;

    QStringList sliced;
    std::array<std::optional<double>, std::size(kItems)> hidden;
    std::optional<double> contentDone;
    std::optional<double> shellDone;
    std::optional<double> underHeader; // the most of any item's clock at 60 % open
    for (int i = 0, n = stepsFor(1); i < n; ++i) {
        rig.step();
        const double t = *rig.time;
        const ShellGeometry g = geometry(m);
        for (std::size_t k = 0; k < std::size(kItems); ++k) {
            const Item& item = kItems[k];
            Reveal reveal(item.start, Reveal::Axis::c);
            reveal.frame = Reveal::measured(item.top);
            const double shown = reveal
                                     .effect({.value = m.c().x,
                                              .shell = shellRect(g),
                                              .reduceMotion = MT::reduceMotion()})
                                     .opacity;
            const QString name = QString::fromLatin1(item.name);
            if (shown > 0.01 && item.top.top() > g.height && !sliced.contains(name))
                sliced << name;
            const double clock = Reveal::progress(Reveal::Axis::c, m.c().x, item.start);
            if (clock < 0.01 && !hidden[k])
                hidden[k] = t;
        }
        if (!contentDone && m.c().x < 0.001)
            contentDone = t;
        if (!shellDone && m.ph().x < 0.001)
            shellDone = t;
        if (!underHeader && m.ph().x <= 0.6) {
            double most = 0;
            for (const Item& item : kItems)
                most = std::max(most, Reveal::progress(Reveal::Axis::c, m.c().x, item.start));
            underHeader = most;
        }
    }

    const auto hiddenAt = [&](int k) { return hidden[std::size_t(k)].value_or(9); };
    const bool lifo = hiddenAt(kControls) <= hiddenAt(kDate) && hiddenAt(kDate) <= hiddenAt(kTitle);
    const QString orderName =
        order == Order::drip ? QStringLiteral("drip") : QStringLiteral("stretch");
    check(QStringLiteral("two clocks (") + orderName +
              QStringLiteral("): never sliced, LIFO, the content done before the black"),
          contentDone.value_or(9) < shellDone.value_or(0) && lifo && sliced.isEmpty(),
          QStringLiteral("sliced ") + listText(sliced) + QStringLiteral(", content ") +
              sinceClose(contentDone, closedAt) + QStringLiteral(" vs shell ") +
              sinceClose(shellDone, closedAt));
    if (order != Order::drip)
        return;
    check(QStringLiteral("two clocks: under the header everything ≤ 8 % at 60 % open"),
          underHeader && *underHeader <= 0.08, Format::str("max %.3f", underHeader.value_or(kNaN)));
}

void waveCheck()
{
    const double tabBar = ShelfView::reveal;
    const double title = HomeView::titleReveal;
    const double lastButton = TransportRow::cascadeDelays().back();
    const auto at = [](double c, double start) {
        return Reveal::progress(Reveal::Axis::c, c, start);
    };
    const bool lands = at(1, tabBar) == 1 && at(1, title) == 1 && at(1, lastButton) == 1;
    const bool ordered = at(0.3, tabBar) > at(0.3, title) && at(0.3, title) > at(0.3, lastButton);
    check(QStringLiteral("two clocks: the wave lands at exactly 1, ordered"), lands && ordered,
          QStringLiteral("tab bar > title > last button at c 0.3"));
}

} // namespace

void morphChecks()
{
    const bool rm = MT::reduceMotion();
    if (!rm)
        stretchChecks();
    orderCheck();
    if (!rm) {
        twoClocks(Order::drip);
        twoClocks(Order::stretch);
    }
    waveCheck();
}

} // namespace SelfTest
