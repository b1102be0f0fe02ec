#include "Desk/calendar/MeetingDrainRules.h"

#include <algorithm>

namespace MeetingDrainRules {

namespace {

double seconds(const QDateTime& from, const QDateTime& to)
{
    return double(from.msecsTo(to)) / 1000;
}

bool underWay(const DeskEvent& e, const QDateTime& at)
{
    return timed(e) && e.start <= at && at < e.end;
}

} // namespace

bool timed(const DeskEvent& event)
{
    return !event.allDay && seconds(event.start, event.end) <= kLongest;
}

std::optional<DeskEvent> current(const QList<DeskEvent>& events, const QDateTime& at)
{
    const DeskEvent* best = nullptr;
    for (const DeskEvent& e : events)
        if (underWay(e, at) && (!best || e.end < best->end))
            best = &e;
    if (!best)
        return std::nullopt;
    return *best;
}

QList<DeskEvent> due(const QList<DeskEvent>& events, const QDateTime& at,
                     const QSet<QString>& warned)
{
    QList<DeskEvent> out;
    for (const DeskEvent& e : events)
        if (underWay(e, at) && seconds(at, e.end) <= kWarnLeft && !warned.contains(e.id))
            out.append(e);
    std::stable_sort(out.begin(), out.end(),
                     [](const DeskEvent& a, const DeskEvent& b) { return a.end < b.end; });
    return out;
}

std::optional<QDateTime> nextWarn(const QList<DeskEvent>& events, const QDateTime& at,
                                  const QSet<QString>& warned)
{
    std::optional<QDateTime> next;
    for (const DeskEvent& e : events) {
        if (!timed(e) || !(e.end > at) || warned.contains(e.id))
            continue;
        const QDateTime warn = std::max(e.end.addMSecs(qint64(-kWarnLeft * 1000)), e.start);
        if (!next || warn < *next)
            next = warn;
    }
    return next;
}

QDateTime fireDate(const QDateTime& next, const QDateTime& now)
{
    return std::max(next, now.addSecs(1));
}

QDateTime seen(const QDateTime& now, const QDateTime& stamp)
{
    return stamp.isValid() ? std::max(now, stamp) : now;
}

double left(const DeskEvent& meeting, const QDateTime& at)
{
    const double length = seconds(meeting.start, meeting.end);
    if (length <= 0)
        return 0;
    return std::clamp(seconds(at, meeting.end) / length, 0.0, 1.0);
}

Trim trim(double share)
{
    const double gone = (1 - std::clamp(share, 0.0, 1.0)) / 2;
    return {gone, 1 - gone};
}

bool coral(const DeskEvent& meeting, const QDateTime& at)
{
    return seconds(at, meeting.end) <= kWarnLeft;
}

} // namespace MeetingDrainRules
