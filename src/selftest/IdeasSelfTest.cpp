#include "selftest/IdeasSelfTest.h"

#include "Desk/DeskEvent.h"
#include "Desk/calendar/MeetingDrainRules.h"
#include "shelf/WindowStashRules.h"

#include <QPointF>
#include <QTimeZone>

#include <cmath>

namespace IdeasSelfTest {
namespace {

// The stash's fixture is given with y upwards from the bottom of the main
// screen; the rules count y downwards from its top.
constexpr double kMainHeight = 982;

QPointF fromBottom(double x, double y)
{
    return {x, kMainHeight - y};
}

QPointF travel(double dx, double dy)
{
    return {dx, -dy};
}

DeskEvent event(const char* word, const QDateTime& start, const QDateTime& end, bool allDay)
{
    const QString name = QString::fromLatin1(word);
    return DeskEvent{.id = name,
                     .ekID = name,
                     .title = name,
                     .start = start,
                     .end = end,
                     .allDay = allDay,
                     .calendarID = QStringLiteral("c"),
                     .calendarTitle = QStringLiteral("Work")};
}

// ideas 4: the hourglass's meeting, its share left, its trim and its colour.
void hourglass(const SelfTest::Reporter& report)
{
    using namespace MeetingDrainRules;
    const QDateTime t(QDate(2026, 10, 7), QTime(10, 30), QTimeZone::utc());
    const DeskEvent notary = event("Notary", t.addSecs(-1800), t.addSecs(1800), false);
    const QList<DeskEvent> events = {notary,
                                     event("Day", t.addSecs(-36000), t.addSecs(36000), true),
                                     event("Later", t.addSecs(3600), t.addSecs(7200), false)};
    const std::optional<DeskEvent> found = current(events, t);
    const double share = found ? left(*found, t) : -1;
    const Trim part = trim(share);
    const bool ok = found && found->id == notary.id && std::abs(share - 0.5) <= 1e-9 &&
                    std::abs(part.from - 0.25) <= 1e-9 && std::abs(part.to - 0.75) <= 1e-9 &&
                    !coral(notary, t) && coral(notary, t.addSecs(1560)) &&
                    !current({notary}, t.addSecs(1860));
    report(QStringLiteral("ideas 4: the hourglass follows the meeting under way (never an "
                          "all-day block), half left at its middle, coral 5 min before the end"),
           ok, found ? found->title : QStringLiteral("nil"));
}

// ideas 8: the release strip on the notch and the 30 pt drag.
void stash(const SelfTest::Reporter& report)
{
    using namespace WindowStashRules;
    const Screen screen{.frame = QRectF(0, 0, 1512, kMainHeight), .bar = 37};
    const QPointF start(400, 500);
    const bool ok =
        inDropZone(fromBottom(756, 970), screen) && !inDropZone(fromBottom(300, 970), screen) &&
        !inDropZone(fromBottom(756, 600), screen) && dragged(start, start + travel(360, -363)) &&
        !dragged(start, start + travel(5, -3));
    report(QStringLiteral(
               "ideas 8: a window is kept only if it was dragged up and let go on the notch"),
           ok, {});
}

} // namespace

void run(const SelfTest::Reporter& report)
{
    // the copy-lens, week and Wi-Fi checks arrive with their features
    hourglass(report);
    stash(report);
}

} // namespace IdeasSelfTest
