#include "Desk/calendar/DrainChecks.h"

#include "Desk/DeskEvent.h"
#include "Desk/calendar/CalendarModel.h"
#include "Desk/calendar/MeetingDrainRules.h"

#include <QMap>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

using namespace MeetingDrainRules;

DeskEvent meeting(const QString& name, const QDateTime& start, const QDateTime& end,
                  bool allDay = false)
{
    return DeskEvent{.id = name,
                     .ekID = name,
                     .title = name,
                     .start = start,
                     .end = end,
                     .allDay = allDay,
                     .calendarID = QStringLiteral("c"),
                     .calendarTitle = QStringLiteral("Work")};
}

QString written(const std::optional<QDateTime>& t, const QTimeZone& zone)
{
    return t ? t->toTimeZone(zone).toString(Qt::ISODate) : QStringLiteral("none");
}

QString written(QStringList ids)
{
    return QLatin1Char('[') + ids.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QStringList ids(const QList<DeskEvent>& events)
{
    QStringList out;
    for (const DeskEvent& e : events)
        out << e.id;
    return out;
}

} // namespace

namespace ReposSelfTest {

void drain(const SelfTest::Reporter& report)
{
    const QString labels[] = {
        QStringLiteral("repos hourglass: no timed meeting, no wake at all (it looked every 30 s, "
                       "all day)"),
        QStringLiteral("repos hourglass: a 10:00–11:00 meeting wakes it once, at 10:55"),
        QStringLiteral("repos hourglass: a meeting shorter than 5 min is said at its start, not "
                       "before it begins"),
        QStringLiteral(
            "repos hourglass: opened inside the last five minutes, the pill is still due"),
        QStringLiteral("repos hourglass: once said, a meeting never wakes it again"),
        QStringLiteral("repos hourglass: a full day — each timed meeting said once, in its last "
                       "five minutes, no wake repeated"),
    };
    // a zone three hours ahead of UTC all year, so the base time is 07:00 UTC
    const QTimeZone zone(QByteArrayLiteral("Europe/Istanbul"));
    const QDateTime base(QDate(2026, 10, 12), QTime(10, 0), zone);
    if (!zone.isValid() || !base.isValid() || zone.offsetFromUtc(base) != 10800) {
        for (const QString& label : labels)
            report(label, false, QStringLiteral("no UTC+03:00 zone (Europe/Istanbul) here"));
        return;
    }
    const auto at = [&](int minutes) { return base.addSecs(qint64(minutes) * 60); };
    const DeskEvent day = meeting(QStringLiteral("Day"), at(-600), at(840), true);
    const DeskEvent notary = meeting(QStringLiteral("Notary"), at(0), at(60));
    const DeskEvent call = meeting(QStringLiteral("Call"), at(60), at(63));

    const std::optional<QDateTime> none = nextWarn({day}, at(0), {});
    report(labels[0], !none, written(none, zone));
    const std::optional<QDateTime> once = nextWarn({notary}, at(30), {});
    report(labels[1], once == at(55), written(once, zone));
    const std::optional<QDateTime> start = nextWarn({call}, at(0), {});
    report(labels[2], start == at(60), written(start, zone));
    const QStringList late = ids(due({notary}, at(57), {}));
    report(labels[3], late == QStringList{QStringLiteral("Notary")}, written(late));
    report(labels[4], !nextWarn({notary}, at(57), {notary.id}), QString());

    // the day walk: each wake handled as the service handles it
    const QList<DeskEvent> walk = {
        day,
        meeting(QStringLiteral("A"), at(0), at(60)),
        meeting(QStringLiteral("B"), at(30), at(45)),
        meeting(QStringLiteral("C"), at(60), at(90)),
        meeting(QStringLiteral("D"), at(120), at(122)),
        meeting(QStringLiteral("E"), at(130), at(140)),
        meeting(QStringLiteral("Long"), at(200), at(740)),
    };
    const QStringList timedIds = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                  QStringLiteral("D"), QStringLiteral("E")};
    QDateTime clock = at(-60);
    QSet<QString> warned;
    QMap<QString, QDateTime> said;
    std::optional<QDateTime> wake = nextWarn(walk, clock, warned);
    std::optional<QDateTime> previous;
    bool repeated = false;
    int wakes = 0;
    while (wake && wakes < 100) {
        clock = fireDate(*wake, clock);
        repeated = repeated || (previous && clock <= *previous);
        previous = clock;
        for (const DeskEvent& e : due(walk, clock, warned)) {
            warned.insert(e.id);
            said.insert(e.id, clock);
        }
        ++wakes;
        wake = nextWarn(walk, clock, warned);
    }
    bool inLastFive = true;
    for (const DeskEvent& e : walk)
        if (const auto t = said.constFind(e.id); t != said.cend())
            inLastFive = inLastFive && e.start <= *t && *t < e.end && t->secsTo(e.end) <= 300;
    const QStringList saidIds = said.keys(); // sorted
    report(labels[5],
           saidIds == timedIds && inLastFive && !repeated && wakes <= timedIds.size() + 1,
           QStringLiteral("said ") + written(saidIds) + QStringLiteral(" of ") + written(timedIds) +
               QStringLiteral(", wakes ") + QString::number(wakes));
}

} // namespace ReposSelfTest

namespace RestCSelfTest {

void drain(const SelfTest::Reporter& report, const QTimeZone& calendar)
{
    const QDateTime start(QDate(2026, 10, 14), QTime(10, 30), calendar);
    const QDateTime end = start.addSecs(1800);
    DeskEvent m = meeting(QStringLiteral("m"), start, end);
    m.title = QStringLiteral("Notary");

    const QDateTime first = CalendarModel::nextWake({m}, start.addSecs(-1), calendar);
    const QDateTime second = CalendarModel::nextWake({m}, start, calendar);
    report(QStringLiteral("drain: the calendar wakes on the meeting's start and on its end"),
           first == start && second == end, QString());

    // each wake lands 0.3 s before the stamp it was armed for
    const auto early = [](const QDateTime& stamp) { return stamp.addMSecs(-300); };
    const std::optional<DeskEvent> atStart = current({m}, seen(early(start), start));
    const std::optional<DeskEvent> atEnd = current({m}, seen(early(end), end));
    report(QStringLiteral("drain: at the start stamp the line is drawn, at the end stamp it is "
                          "gone"),
           atStart == m && !atEnd, QString());
}

} // namespace RestCSelfTest
