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

QString clock(const QTime& time, const QLocale& locale)
{
    // the locale's short format less its seconds, fractions and zone, each with the
    // separator before it ("HH:mm:ss" in the C locale)
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    QString out;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format.at(i);
        if (c == u'\'') {
            const qsizetype end = format.indexOf(u'\'', i + 1);
            const qsizetype stop = end < 0 ? format.size() : end + 1;
            out += format.mid(i, stop - i);
            i = stop;
            continue;
        }
        qsizetype j = i;
        while (j < format.size() && format.at(j) == c)
            ++j;
        if (c == u's' || c == u'z' || c == u't') {
            while (!out.isEmpty() && !out.back().isLetter() && out.back() != u'\'')
                out.chop(1);
        } else {
            out += format.mid(i, j - i);
        }
        i = j;
    }
    return locale.toString(time, out.trimmed());
}

QDateTime nextMinute(const QDateTime& now)
{
    const qint64 ms = now.toMSecsSinceEpoch();
    return QDateTime::fromMSecsSinceEpoch(ms - ms % 60000 + 60000, now.timeZone());
}

} // namespace TodayRules
