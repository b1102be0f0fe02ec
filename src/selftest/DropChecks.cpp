#include "selftest/DropChecks.h"

#include "base/Format.h"
#include "base/SelfTest.h"
#include "notch/PointerField.h"
#include "notch/ShellGeometry.h"
#include "selftest/EngineRig.h"
#include "selftest/HoverChecks.h"
#include "shelf/DropFX.h"
#include "shelf/Shelf.h"
#include "shelf/ShelfItem.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

namespace SelfTest {
namespace {

// Bottom edges of the closed notch and of the open panel, y growing up.
constexpr double kNotchMinY = 950;
constexpr double kPanelMinY = 830;

// A file held still d pt below the closed notch or the open panel, the
// button going down in the first sample only.
HoverDecision hold(double d, bool expanded)
{
    HoverIntent intent;
    const double y = (expanded ? kPanelMinY : kNotchMinY) - d;
    HoverDecision last;
    for (int i = 0; i < 12; ++i) {
        const double t = i * kFrame;
        last = intent.feed(hoverSample(t, 796, y, 0, true, true, i == 0), t,
                           hoverTestGeometry(expanded, false));
        if (last.open || !last.stay)
            break;
    }
    return last;
}

// A file dragged along `path`, button held, going down at t = 0 only.
HoverRun fileApproach(bool expanded, double duration, std::function<QPointF(double)> path)
{
    return simulate(expanded, duration, false, false, [path](double t) {
        const QPointF p = path(t);
        return std::optional<PointerSample>(hoverSample(t, p.x(), p.y(), 0, true, true, t == 0));
    });
}

QString rect(const QRectF& r)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(Format::shortest(r.x()), Format::shortest(r.y()), Format::shortest(r.width()),
             Format::shortest(r.height()));
}

void inhaleCheck()
{
    const HoverDecision far = hold(130, false);
    const HoverDecision near = hold(60, false);
    check(QStringLiteral("inhale > 0 at 130 pt, 1 at 60"),
          far.inhale > 0 && !far.open && near.inhale == 1,
          Format::str("inhale(130) %.3f, inhale(60) %.3f", far.inhale, near.inhale));
}

void captureCheck()
{
    const HoverDecision d61 = hold(61, false);
    const HoverDecision d60 = hold(60, false);
    const HoverDecision d59 = hold(59, false);
    check(QStringLiteral("file capture at 60 pt, not before"),
          !d61.open && !d60.open && d59.open == OpenKind::drag,
          QStringLiteral("61 → ") + (d61.open ? QStringLiteral("open") : QStringLiteral("wait")) +
              QStringLiteral(", 59 → ") +
              (d59.open ? hoverKindName(d59.open) : QStringLiteral("wait")));
}

void fieldCheck()
{
    const HoverDecision at200 = hold(200, false);
    const HoverDecision at230 = hold(230, false);
    const double k = std::pow(1 - 200.0 / 220, 2);
    const bool passed = std::abs(at200.droplet - k) < 1e-9 && std::abs(at200.fileK - k) < 1e-9 &&
                        at200.dropletX.has_value() && at230.droplet == 0 &&
                        !at230.dropletX.has_value();
    check(QStringLiteral("file field: droplet and fileK (1 − d/220)², nothing past 220"), passed,
          Format::str("k(200) %.4f, k(230) %.1f", at200.droplet, at230.droplet));
}

void approachCheck()
{
    const HoverRun r =
        fileApproach(false, 1.2, [](double t) { return QPointF(816, 742 + 200 * t); });
    const double distance = r.openT ? kNotchMinY - (742 + 200 * *r.openT) : -1;
    check(QStringLiteral("file drag opens 55–65 pt from the shape"),
          r.openT && distance >= 55 && distance <= 65,
          Format::str("opened %.1f pt below the notch", distance));
}

void tetherCheck()
{
    const HoverRun r = fileApproach(true, 1.0, [](double) { return QPointF(786, 780); });
    const HoverDecision d = hold(50, true);
    const double droplet = d.dropletX ? d.fileK : 0;
    check(QStringLiteral("file 50 pt below the open panel: tether, droplet, no close"),
          !r.closeT && d.tether > 0 && d.fileK > 0 && d.dropletX.has_value(),
          Format::str("tether %.1f pt, droplet %.2f, closed at ", d.tether, droplet) +
              hoverMs(r.closeT));
}

// Checks 6 and 7 share one pass over the grid of pointer positions.
void leanChecks()
{
    EngineRig rig(0);
    double maxOffset = 0;
    double maxInStrip = 0;
    double worstMargin = std::numeric_limits<double>::infinity();
    for (int dx = -400; dx <= 400; dx += 10) {
        for (int dy = 0; dy <= 200; dy += 8) {
            HoverIntent intent;
            const double y = 982.0 - dy;
            const HoverDecision d =
                intent.feed(hoverSample(0, 756 + dx, y), 0, hoverTestGeometry(false, false));
            const double p = std::clamp(d.proximity, 0.0, 1.0);
            const double offset = d.lean * 4 * (1 - std::pow(1 - p, 3));
            maxOffset = std::max(maxOffset, std::abs(offset));
            if (y > kNotchMinY)
                maxInStrip = std::max(maxInStrip, std::abs(offset));
            for (const double held : {offset, 10 * offset}) {
                *rig.time += 0.001;
                rig.motion->set(NotchMotion::Key::lean, held, 0);
                const ShellGeometry g =
                    ShellGeometry::compute(*rig.motion, QSizeF(185, 32), true, false);
                const double left = 320 + g.offsetX - g.width / 2;
                const double right = 320 + g.offsetX + g.width / 2;
                const double margin = std::min(
                    {(g.width - 185) / 2 - std::abs(g.offsetX), 227.5 - left, right - 412.5});
                worstMargin = std::min(worstMargin, margin);
            }
        }
    }
    check(QStringLiteral("lean ≤ 4 pt, 0 in the menu-bar strip"),
          maxOffset <= 4.000000001 && maxInStrip == 0,
          Format::str("max %.2f pt, in strip %.2f", maxOffset, maxInStrip));
    check(QStringLiteral("the lean never uncovers the notch"), worstMargin >= -1e-9,
          Format::str("worst margin %.3f pt", worstMargin));
}

QRectF stripFor(double offsetX)
{
    return DropFX::shelfRow({.notch = QSizeF(185, 32), .offsetX = offsetX});
}

void slotCheck()
{
    const QRectF slot0 = DropFX::slotRect(stripFor(0), 0);
    const QRectF slot2 = DropFX::slotRect(stripFor(0), 2);
    const QRectF shifted = DropFX::slotRect(stripFor(-50), 2);
    check(QStringLiteral("slot rects match the layout constants"),
          slot0 == QRectF(88, 72, 88, 68) && slot2.left() == 284 &&
              shifted.left() == slot2.left() - 50,
          QStringLiteral("slot 0 ") + rect(slot0) + QStringLiteral(", slot 2 x ") +
              Format::shortest(slot2.left()));
}

void gapCheck()
{
    const QRectF strip = stripFor(0);
    const double centre1 = DropFX::slotRect(strip, 1).center().x();
    const double centre2 = DropFX::slotRect(strip, 2).center().x();
    const int farLeft = DropFX::gapIndex(-500, strip, 3);
    const int farRight = DropFX::gapIndex(2000, strip, 3);
    const int before1 = DropFX::gapIndex(centre1 - 1, strip, 3);
    const int after1 = DropFX::gapIndex(centre1 + 1, strip, 3);
    const int past = DropFX::gapIndex(centre2 + 1, strip, 3);
    check(QStringLiteral("gapIndex at the borders"),
          farLeft == 0 && farRight == 3 && before1 == 1 && after1 == 2 && past == 3,
          QStringLiteral("far left %1, far right %2, tile 1 centre ∓1 → %3/%4, past the last → %5")
              .arg(farLeft)
              .arg(farRight)
              .arg(before1)
              .arg(after1)
              .arg(past));
}

void flightCheck()
{
    struct Drop
    {
        QPointF start;
        int slot;
    };
    const Drop drops[] = {{{420, 120}, 0}, {{120, 160}, 4}, {{600, 60}, 2}};
    double worst = 0;
    for (const Drop& d : drops) {
        const QPointF land = DropFX::landingPoint(stripFor(0), d.slot);
        const DropFX::Timeline line = DropFX::timeline(d.start, land, 1);
        const DropFX::Pose end = line.at(line.duration());
        const double miss = std::hypot(end.x - land.x(), end.y - land.y());
        worst = std::max({worst, miss, std::abs(end.scale - 1) * 100, std::abs(end.angle)});
    }
    check(QStringLiteral("the flight lands within 1 pt of the slot"), worst < 1,
          Format::str("worst %.3f pt", worst));
}

QString names(const std::vector<QUrl>& items)
{
    QStringList quoted;
    for (const QUrl& url : items)
        quoted << u'"' + QFileInfo(url.path()).fileName() + u'"';
    return u'[' + quoted.join(QStringLiteral(", ")) + u']';
}

// Checks 11 and 12 share the shelf: 12 uses the items 11 left.
void shelfChecks()
{
    const QUrl a = QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"));
    const QUrl b = QUrl::fromLocalFile(QStringLiteral("/tmp/b.txt"));
    const QUrl c = QUrl::fromLocalFile(QStringLiteral("/tmp/c.txt"));
    Shelf shelf(std::vector<QUrl>{a, b});
    const bool again = shelf.insert(a, int(shelf.items().size()));
    const bool first = shelf.insert(b, 0);
    const bool fresh = shelf.insert(c, 1);
    check(QStringLiteral("duplicate insert returns false; insert lands at its index"),
          !again && !first && fresh && shelf.items() == std::vector<QUrl>{a, c, b},
          names(shelf.items()));

    DropFX fx(&shelf);
    fx.geometry = [] { return DropFX::Geometry{QSizeF(185, 32), 0}; };
    const double centre1 = DropFX::slotRect(stripFor(0), 1).center().x();
    fx.dragOver(QPointF(centre1 + 1, 120), true);
    const std::optional<int> gap = fx.gap();
    const double s0 = fx.shift(0);
    const double s1 = fx.shift(1);
    const double s2 = fx.shift(2);
    fx.dragOver(std::nullopt, false);
    const double after = fx.shift(1);
    check(QStringLiteral("tiles part around the gap (−22 before, +22 after)"),
          gap == 2 && s0 == -22 && s1 == -22 && s2 == 22 && after == 0,
          QStringLiteral("shifts (%1, %2, %3)")
              .arg(Format::shortest(s0), Format::shortest(s1), Format::shortest(s2)));
}

void dockCheck()
{
    const double m0 = ShelfItem::magnification(0);
    const double m45 = ShelfItem::magnification(45);
    const double m90 = ShelfItem::magnification(90);
    check(QStringLiteral("Dock: 1.14 under the pointer, 1.0 beyond 90 pt"),
          std::abs(m0 - 1.14) < 1e-9 && std::abs(m45 - 1.07) < 1e-9 && std::abs(m90 - 1) < 1e-9,
          Format::str("0 → %.3f, 45 → %.3f, 90 → %.3f", m0, m45, m90));
}

void fieldFilterCheck()
{
    PointerField field;
    field.update(0.5, 0.3, 0, 0);
    field.update(0.51, 0.31, 0, 0);
    const bool held = field.proximity() == 0.5 && field.leanX() == 0.3;
    field.update(0, 0, 0, field.fileX());
    const bool cleared = field.proximity() == 0 && field.leanX() == 0;
    check(QStringLiteral("pointer field publishes only real changes, zeros once"), held && cleared,
          QStringLiteral("0.5 → 0.51 held; clear → 0"));
}

} // namespace

void dropChecks()
{
    inhaleCheck();
    captureCheck();
    fieldCheck();
    approachCheck();
    tetherCheck();
    leanChecks();
    slotCheck();
    gapCheck();
    flightCheck();
    shelfChecks();
    dockCheck();
    fieldFilterCheck();
}

} // namespace SelfTest
