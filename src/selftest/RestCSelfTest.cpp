#include "selftest/RestCSelfTest.h"

#include "Desk/calendar/DrainChecks.h"
#include "shelf/WindowStashRules.h"

#include <QPointF>
#include <QTimeZone>

namespace RestCSelfTest {
namespace {

// Fixtures with y upwards from the bottom of a 982 pt main screen, turned
// once into the rules' top-left orientation.
constexpr double kMainHeight = 982;

QPointF fromBottom(double x, double y)
{
    return {x, kMainHeight - y};
}

void stash(const SelfTest::Reporter& report)
{
    using namespace WindowStashRules;
    // the window seen at (554, 614) once the pointer went from (700, 960) to (760, 920)
    const QPointF origin =
        pressOrigin(fromBottom(554, 614), fromBottom(700, 960), fromBottom(760, 920));
    report(QStringLiteral("stash: the window's place at the press = its place at the first drag "
                          "minus how far the pointer went"),
           origin == QPointF(494, 328), QString::asprintf("(%.1f, %.1f)", origin.x(), origin.y()));

    const QPointF at = fromBottom(494, 654);
    const bool still = !dragged(at, at);
    const bool moved = dragged(at, at + QPointF(6, 288)); // (6, −288) with y upwards
    report(QStringLiteral(
               "stash: a drag that did not move the window (a text selection) is never kept"),
           still && moved, {});
}

} // namespace

void run(const SelfTest::Reporter& report)
{
    // the date rules' calendar: Gregorian in UTC
    const QTimeZone calendar = QTimeZone::utc();
    // the weekly film's checks come first, the clipboard's and the update look's
    // after the hourglass, once built
    drain(report, calendar);
    stash(report);
}

} // namespace RestCSelfTest
