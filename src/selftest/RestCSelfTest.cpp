#include "selftest/RestCSelfTest.h"

#include "Desk/calendar/DrainChecks.h"
#include "Desk/wrapped/WrappedRules.h"
#include "history/ClipRules.h"
#include "shelf/WindowStashRules.h"
#include "update/UpdateRules.h"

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

QDateTime at(const QTimeZone& calendar, int day, int hour, int minute)
{
    return QDateTime(QDate(2026, 10, day), QTime(hour, minute), calendar).toUTC();
}

void updateLook(const SelfTest::Reporter& report)
{
    using UpdateRules::nextLook;
    const QDateTime clock = QDateTime::fromSecsSinceEpoch(1791450000, Qt::UTC);
    report(QStringLiteral("update look: a day after the last good check"),
           nextLook(clock.addSecs(-3600), clock) == clock.addSecs(82800), {});
    const QDateTime hour = clock.addSecs(3600);
    report(QStringLiteral("update look: never checked, or the last good check is old (a failed "
                          "one left it): an hour from now, not now"),
           nextLook(std::nullopt, clock) == hour && nextLook(clock.addSecs(-90000), clock) == hour,
           {});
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

void wrapped(const SelfTest::Reporter& report, const QTimeZone& calendar)
{
    using WrappedRules::nextTime;
    const QDateTime friday = at(calendar, 16, 18, 0);
    const auto fromWednesday = nextTime(at(calendar, 14, 12, 0), calendar);
    const auto fromBefore = nextTime(at(calendar, 16, 17, 59), calendar);
    const auto local = fromWednesday ? fromWednesday->toTimeZone(calendar) : QDateTime();
    const bool onFriday =
        fromWednesday && local.date().dayOfWeek() == Qt::Friday && local.time().hour() >= 18;
    report(QStringLiteral("wrapped: the one wake is Friday 6 pm — from Wednesday, and from Friday "
                          "5:59 pm"),
           fromWednesday == friday && fromBefore == friday && onFriday,
           fromWednesday ? local.toString(QStringLiteral("ddd yyyy-MM-dd HH:mm"))
                         : QStringLiteral("none"));

    const QDateTime next = friday.addSecs(604800);
    report(
        QStringLiteral("wrapped: from 6 pm itself or later that evening, the next Friday — never "
                       "a loop on the same moment"),
        nextTime(friday, calendar) == next && nextTime(at(calendar, 16, 19, 0), calendar) == next,
        {});
}

void clipboard(const SelfTest::Reporter& report, const QTimeZone& calendar)
{
    // the pace on both sides of the idle line, and at it
    const bool pace = ClipRules::pace(0) == 1 && ClipRules::pace(29.9) == 1 &&
                      ClipRules::pace(30) == 5 && ClipRules::pace(300) == 5;
    report(QStringLiteral("clipboard: every second at the Mac, every 5 s from 30 s away"), pace,
           {});

    const QDateTime clock = at(calendar, 14, 12, 0);
    const QDateTime dayStart = at(calendar, 14, 0, 0);
    const auto item = [](const QString& text, const QDateTime& when) {
        return ClipItem{QUuid::createUuid(), text, when, {}};
    };
    const std::vector<ClipItem> items{
        item(QStringLiteral("today"), clock.addSecs(-60)),
        item(QStringLiteral("just after midnight"), dayStart.addSecs(60)),
        item(QStringLiteral("yesterday"), dayStart.addSecs(-60)),
    };
    QStringList kept;
    for (const ClipItem& i : ClipRules::today(items, clock, calendar))
        kept << i.text;
    const bool none = ClipRules::today({}, clock, calendar).empty();
    report(QStringLiteral(
               "clipboard: today only — a copy from before midnight goes, today's stay in order"),
           kept == QStringList{QStringLiteral("today"), QStringLiteral("just after midnight")} &&
               none,
           kept.join(QStringLiteral(", ")));
}

void run(const SelfTest::Reporter& report)
{
    // the date rules' calendar: Gregorian in UTC
    const QTimeZone calendar = QTimeZone::utc();
    wrapped(report, calendar);
    drain(report, calendar);
    clipboard(report, calendar);
    updateLook(report);
    stash(report);
}

} // namespace RestCSelfTest
