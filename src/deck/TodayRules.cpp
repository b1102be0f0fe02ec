#include "deck/TodayRules.h"

#include <algorithm>
#include <cmath>

namespace TodayRules {

Figure figure(const DeskEvent& event, const QDateTime& now)
{
    if (now >= event.start) {
        const long m = std::max(long(std::ceil(now.msecsTo(event.end) / 60000.0)), 1L);
        if (m > 59)
            return {QString::number(m / 60), QStringLiteral("h left")};
        return {QString::number(m), QStringLiteral("min left")};
    }
    const long m = std::max(long(std::ceil(now.msecsTo(event.start) / 60000.0)), 1L);
    if (m < 60)
        return {QString::number(m), QStringLiteral("min")};
    return {QString::number(m / 60), QStringLiteral("h")};
}

QString hm(const QDateTime& date, const QTimeZone& zone)
{
    return date.toTimeZone(zone).toString(QStringLiteral("HH:mm"));
}

QString span(const DeskEvent& event, const QTimeZone& zone)
{
    QString out = hm(event.start, zone) + QStringLiteral("–") + hm(event.end, zone);
    if (event.link)
        out += QStringLiteral(" · ") + event.link->service;
    return out;
}

double ringFill(const DeskEvent& event, const QDateTime& now)
{
    const double m = now.msecsTo(event.start) / 60000.0;
    if (m <= 0)
        return 1;
    return std::clamp(1 - m / 60, 0.0, 1.0);
}

} // namespace TodayRules
