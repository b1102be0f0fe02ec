#include "selftest/RailChecks.h"

#include "base/Format.h"
#include "base/SelfTest.h"
#include "notch/NotchMotion.h"
#include "notch/ShellGeometry.h"
#include "shell/RailDriver.h"
#include "ui/MT.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace SelfTest {
namespace {

using Key = NotchMotion::Key;
using Rail::Detent;

constexpr double kStep = 1.0 / 120;
constexpr QSizeF kNotch{185, 32};

// A fresh engine on a test clock from 50 s without haptics, and a driver on it.
struct RailFixture
{
    std::unique_ptr<NotchMotion> motion = std::make_unique<NotchMotion>();
    std::unique_ptr<RailDriver> driver;
    double t = 50;

    explicit RailFixture(bool regular)
    {
        motion->clock = [this] { return t; };
        motion->setHapticsEnabled(false);
        if (regular)
            for (const Key k : {Key::ph, Key::pw, Key::pwNear, Key::pa})
                motion->set(k, 1, 0);
        driver = std::make_unique<RailDriver>(*motion);
    }

    void settle()
    {
        for (int i = 0, n = int(2.5 * MT::slowmo() * 120); i < n; ++i) {
            t += kStep;
            motion->step(t);
        }
    }

    void pull(bool fromCollapsed, double step)
    {
        driver->begin(32, fromCollapsed);
        for (int i = 0; i < 10 && driver->active; ++i) {
            driver->hRaw += step;
            driver->apply();
        }
    }

    ShellGeometry shell() const { return ShellGeometry::compute(*motion, kNotch, true, false); }
    double ph() const { return motion->ph().x; }
    double tall() const { return motion->tall().x; }
};

QString name(Detent d)
{
    return Rail::toRaw(d);
}

void releaseChecks()
{
    {
        RailFixture f(false);
        f.pull(true, 6);
        const Detent d = f.driver->end(0);
        f.settle();
        check(QStringLiteral("rail: slow 60 pt pull from collapsed (v 0) → collapsed"),
              d == Detent::collapsed && std::abs(f.ph()) < 1e-6 && !f.motion->active(),
              name(d) + QStringLiteral(", ph at rest ") + Format::shortest(f.ph()));
    }
    {
        RailFixture f(false);
        f.pull(true, 10);
        const Detent d = f.driver->end(0);
        f.settle();
        check(QStringLiteral("rail: 100 pt → regular"),
              d == Detent::regular && f.ph() == 1 && f.tall() == 0,
              name(d) + QStringLiteral(", ph ") + Format::shortest(f.ph()));
    }
    {
        RailFixture f(true);
        f.pull(false, 1);
        const Detent d = f.driver->end(900);
        f.settle();
        check(QStringLiteral("rail: regular + 900 pt/s down → tall"),
              d == Detent::tall && f.tall() == 1,
              name(d) + QStringLiteral(", tall ") + Format::shortest(f.tall()));
    }
    {
        RailFixture f(true);
        f.pull(false, -1.5);
        const Detent d = f.driver->end(-700);
        f.settle();
        check(QStringLiteral("rail: regular up 700 pt/s → collapse"),
              d == Detent::collapsed && f.ph() == 0 && f.motion->railFlung(), name(d));
    }
    {
        RailFixture f(false);
        f.pull(true, 2);
        const Detent d = f.driver->end(800);
        f.settle();
        check(QStringLiteral("rail: a downward flick from collapsed opens"), d == Detent::regular,
              name(d));
    }
}

// One drag, never released: up through the detents, far past the top, then
// pushed above the closed notch.
void shapeChecks()
{
    RailFixture f(false);
    RailDriver& r = *f.driver;
    r.begin(32, true);
    r.hRaw += 1;
    r.apply();
    double last = f.shell().height;
    double maxStep = 0;
    for (int i = 0; i < 299; ++i) {
        r.hRaw += 1;
        r.apply();
        const double h = f.shell().height;
        maxStep = std::max(maxStep, std::abs(h - last));
        last = h;
    }
    check(QStringLiteral("rail: height continuous across 196 (≤ 1 pt per pt)"), maxStep <= 1.0001,
          Format::str("max step %.3f pt", maxStep));

    r.hRaw += 5000;
    r.apply();
    const ShellGeometry far = f.shell();
    const double over = far.height - Rail::tallHeight;
    const double strain = far.bottomRadius - MT::L::openRadius();
    check(QStringLiteral("rail: rubber past 360 stays ≤ 120 pt, corners strain ≤ +8"),
          over > 0 && over <= 120 && strain <= 8.000000001,
          Format::str("+%.1f pt over, radius +%.1f", over, strain));

    r.hRaw = -200;
    r.apply();
    const ShellGeometry squashed = f.shell();
    check(QStringLiteral("rail: pushed above collapsed, it squishes ≤ 8 %"),
          squashed.height == 32 && squashed.scaleY >= 0.919999999 && squashed.scaleY < 1,
          Format::str("scaleY %.3f, h %.0f", squashed.scaleY, squashed.height));
}

void magnifyCheck()
{
    const bool passed = Rail::detent(0.2, Detent::collapsed) == Detent::regular &&
                        Rail::detent(0.2, Detent::regular) == Detent::tall &&
                        Rail::detent(-0.3, Detent::tall) == Detent::regular &&
                        Rail::detent(-0.3, Detent::regular) == Detent::collapsed &&
                        Rail::detent(0.1, Detent::regular) == Detent::regular;
    check(QStringLiteral("rail: magnify picks the detent"), passed,
          QStringLiteral("spread up, pinch down, small = stay"));
}

} // namespace

void railChecks()
{
    releaseChecks();
    shapeChecks();
    magnifyCheck();
}

} // namespace SelfTest
