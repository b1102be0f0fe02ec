#include "Desk/DeskClock.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace DeskClock {
namespace {

constexpr qint64 kUpcoming = 600'000; // ms before the start
constexpr qint64 kStarting = 120'000;
constexpr qint64 kGuard = 420'000;
constexpr qint64 kChipAhead = 43'200'000; // ms: 12 h

QString format(const QDateTime& t, const QTimeZone& zone, const QString& pattern)
{
    // the British English of the meeting words, whatever the user's locale
    return QLocale(QLocale::English, QLocale::UnitedKingdom).toString(t.toTimeZone(zone), pattern);
}

QDate dayOf(const QDateTime& t, const QTimeZone& zone)
{
    return t.toTimeZone(zone).date();
}

} // namespace

QString toRaw(Phase phase)
{
    switch (phase) {
    case Phase::later:
        return QStringLiteral("later");
    case Phase::upcoming:
        return QStringLiteral("upcoming");
    case Phase::starting:
        return QStringLiteral("starting");
    case Phase::now:
        return QStringLiteral("now");
    case Phase::over:
        return QStringLiteral("over");
    }
    return QStringLiteral("later");
}

Phase phase(const DeskEvent& event, const QDateTime& now)
{
    if (now >= event.end)
        return Phase::over;
    if (now >= event.start)
        return Phase::now;
    const qint64 ahead = now.msecsTo(event.start);
    if (ahead <= kStarting)
        return Phase::starting;
    if (ahead <= kUpcoming)
        return Phase::upcoming;
    return Phase::later;
}

QString when(const DeskEvent& event, const QDateTime& now, const QTimeZone& calendar)
{
    const QString hhmm = QStringLiteral("HH:mm");
    switch (phase(event, now)) {
    case Phase::over:
        return QStringLiteral("ended");
    case Phase::now:
        return QStringLiteral("now · until ") + format(event.end, calendar, hhmm);
    case Phase::upcoming:
    case Phase::starting: {
        const double minutes = std::ceil(double(now.msecsTo(event.start)) / 60'000.0);
        return QStringLiteral("in %1 min").arg(std::max<qint64>(qint64(minutes), 1));
    }
    case Phase::later:
        break;
    }
    const QDate today = dayOf(now, calendar);
    const QDate day = dayOf(event.start, calendar);
    if (day == today)
        return format(event.start, calendar, hhmm);
    if (day == today.addDays(1))
        return QStringLiteral("Tomorrow ") + format(event.start, calendar, hhmm);
    return format(event.start, calendar, QStringLiteral("ddd d MMM HH:mm"));
}

std::optional<DeskEvent> chipEvent(const QList<DeskEvent>& events, const QDateTime& now,
                                   const QTimeZone& calendar)
{
    QList<DeskEvent> timed;
    for (const DeskEvent& e : events)
        if (!e.allDay && e.end > now)
            timed.append(e);
    std::stable_sort(timed.begin(), timed.end(),
                     [](const DeskEvent& a, const DeskEvent& b) { return a.start < b.start; });
    for (const DeskEvent& e : timed)
        if (e.start <= now)
            return e;
    const QDate today = dayOf(now, calendar);
    for (const DeskEvent& e : timed)
        if (dayOf(e.start, calendar) == today || now.msecsTo(e.start) <= kChipAhead)
            return e;
    return std::nullopt;
}

bool guarded(const QList<DeskEvent>& events, const QDateTime& now)
{
    return std::any_of(events.begin(), events.end(), [&](const DeskEvent& e) {
        if (e.allDay)
            return false;
        const qint64 ahead = now.msecsTo(e.start);
        return ahead <= kGuard && ahead > kStarting;
    });
}

} // namespace DeskClock
