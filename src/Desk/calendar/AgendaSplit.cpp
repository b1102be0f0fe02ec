#include "Desk/calendar/AgendaSplit.h"

#include <algorithm>

namespace AgendaSplit {

namespace {

QDateTime startOfDay(const QDateTime& t, const QTimeZone& zone)
{
    return t.toTimeZone(zone).date().startOfDay(zone);
}

} // namespace

Days split(const QList<DeskEvent>& calendar, const QList<DeskEvent>& notion, const QDateTime& now,
           const QTimeZone& zone)
{
    const QDateTime today = startOfDay(now, zone);
    // 36 h after midnight lands inside tomorrow on days of 23 or 25 hours too
    const QDateTime tomorrow = startOfDay(today.addSecs(129600), zone);

    QList<DeskEvent> items = calendar + notion;
    std::stable_sort(items.begin(), items.end(), [](const DeskEvent& a, const DeskEvent& b) {
        if (a.start != b.start)
            return a.start < b.start;
        return a.title < b.title; // plain code-unit order, not localised
    });
    Days days;
    for (const DeskEvent& e : items) {
        if (e.start >= tomorrow)
            days.tomorrow.append(e);
        else if (e.end > now)
            days.today.append(e);
    }
    return days;
}

} // namespace AgendaSplit
