#include "selftest/FarMoveChecks.h"

#include "notch/FarMoves.h"
#include "shell/HoverIntent.h"
#include "shell/PanelPlacement.h"

#include <QPointF>
#include <QRectF>

#include <initializer_list>

namespace RestASelfTest {
namespace {

using FarMoves::Event;

// Fixtures with y upwards from the bottom of a 982 pt screen, turned once
// into the rules' top-left orientation.
constexpr double kScreenHeight = 982;
const QRectF kScreen(0, 0, 1512, kScreenHeight);

QPointF fromBottom(double x, double y)
{
    return {x, kScreenHeight - y};
}

QRectF panel()
{
    return PanelPlacement::panelFrame(kScreen);
}

// 200 × 32 against the top centre
QRectF notch()
{
    return QRectF(kScreen.center().x() - 100, kScreen.top(), 200, 32);
}

bool allNear(std::initializer_list<QPointF> points, bool near)
{
    for (const QPointF& p : points)
        if (FarMoves::isNear(panel(), p) != near)
            return false;
    return true;
}

// The plain far move of a closed notch with nothing in flight, and each of
// its conditions turned round once.
const Event kPlainFar{.move = true, .far = true};

const Event kTurned[] = {
    {.move = false, .far = true},
    {.move = true, .button = true, .far = true},
    {.move = true, .far = false},
    {.move = true, .far = true, .open = true},
};

void zones(const SelfTest::Reporter& report)
{
    report(QStringLiteral("far moves: the notch itself, and 200 pt under its window, are near"),
           allNear({fromBottom(756, 980), fromBottom(756, 398)}, true), QString());
    report(QStringLiteral("far moves: the menu bar's far left, the Dock and a second screen to "
                          "the right are far"),
           allNear({fromBottom(20, 978), fromBottom(756, 30), fromBottom(1912, 978)}, false),
           QString());

    const double reach = HoverIntent::warmReach;
    const QRectF warm = notch().adjusted(-reach, -reach, reach, reach);
    HoverGeometry g;
    g.top = kScreen.top();
    g.notch = notch();
    g.panel = panel();
    const QRectF near = FarMoves::nearZone(panel());
    const bool inside =
        allNear({warm.topLeft(), warm.topRight(), warm.bottomLeft(), warm.bottomRight()}, true) &&
        near.contains(HoverIntent::swellCone(g)) &&
        near.contains(HoverIntent::zoneN(g, HoverIntent::latchReach)) &&
        near.contains(HoverIntent::zoneN(g, 0));
    report(QStringLiteral("far moves: the warm reach, the swell's cone, the latch and the strip "
                          "all lie inside near"),
           inside, QString::asprintf("reach %.1f pt", reach));
}

void rules(const SelfTest::Reporter& report)
{
    bool dropOnly = FarMoves::drops(kPlainFar, true) && !FarMoves::drops(kPlainFar, false);
    for (const Event& e : kTurned)
        dropOnly = dropOnly && !FarMoves::drops(e, true);
    report(QStringLiteral(
               "far moves: only a plain move, far, closed, after an idle full look is dropped"),
           dropOnly, QString());

    bool openKeeps = true;
    for (const bool move : {false, true})
        for (const bool button : {false, true})
            for (const bool far : {false, true})
                for (const bool idle : {false, true})
                    openKeeps =
                        openKeeps &&
                        !FarMoves::drops({.move = move, .button = button, .far = far, .open = true},
                                         idle);
    report(QStringLiteral(
               "far moves: an open notch never drops a move (hover must be able to close it)"),
           openKeeps, QString());

    Event flying = kPlainFar;
    flying.inFlight = true;
    bool idleOnly = FarMoves::idleAfter(kPlainFar) && !FarMoves::idleAfter(flying);
    for (const Event& e : kTurned)
        idleOnly = idleOnly && !FarMoves::idleAfter(e);
    report(QStringLiteral(
               "far moves: a full look goes idle only far, closed, no button, nothing in flight"),
           idleOnly, QString());
}

// The ten moves of the walk, the notch closed throughout.
struct Move
{
    bool far;
    bool press;
    bool inFlight;
};

void walk(const SelfTest::Reporter& report)
{
    // clang-format off
    const Move moves[] = {
        {true, true, true}, {true, false, true}, {true, false, false}, {true, false, false},
        {true, false, false}, {false, false, false}, {true, false, false}, {true, false, false},
        {true, true, false}, {true, false, false},
    };
    // clang-format on
    bool idle = false;
    QString letters;
    for (const Move& m : moves) {
        const Event e{.move = true, .button = m.press, .far = m.far, .inFlight = m.inFlight};
        if (FarMoves::drops(e, idle)) {
            letters += u's';
            continue;
        }
        letters += u'F';
        idle = FarMoves::idleAfter(e);
    }
    report(QStringLiteral("far moves: the walk — settle in full, then dropped; a press and a "
                          "near move look in full"),
           letters == QLatin1String("FFFssFFsFF"), letters);
}

} // namespace

void farMoves(const SelfTest::Reporter& report)
{
    zones(report);
    rules(report);
    walk(report);
}

} // namespace RestASelfTest
