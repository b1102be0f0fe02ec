#include "history/WeekLog.h"

#include "base/Defaults.h"

namespace {

const QString kKey = QStringLiteral("week.stats");

} // namespace

QVariantMap WeekStats::toMap() const
{
    return {{QStringLiteral("weekStart"), weekStart.toString(Qt::ISODate)},
            {QStringLiteral("shelfFiles"), qint64(shelfFiles)}};
}

std::optional<WeekStats> WeekStats::fromMap(const QVariantMap& map)
{
    const QDate start =
        QDate::fromString(map.value(QStringLiteral("weekStart")).toString(), Qt::ISODate);
    if (!start.isValid())
        return std::nullopt;
    WeekStats s;
    s.weekStart = start;
    s.shelfFiles = map.value(QStringLiteral("shelfFiles")).toInt();
    return s;
}

WeekLog& WeekLog::shared()
{
    static WeekLog log;
    return log;
}

WeekLog::WeekLog(Defaults* defaults, std::function<QDateTime()> now)
    : m_defaults(defaults)
    , m_now(std::move(now))
{}

QDate WeekLog::weekOf(const QDate& day)
{
    return day.addDays(1 - day.dayOfWeek());
}

Defaults& WeekLog::store() const
{
    return m_defaults ? *m_defaults : Defaults::standard();
}

QDate WeekLog::today() const
{
    return (m_now ? m_now() : QDateTime::currentDateTime()).toLocalTime().date();
}

WeekStats WeekLog::stats() const
{
    const QDate week = weekOf(today());
    if (const std::optional<QVariantMap> map = store().object(kKey)) {
        if (const std::optional<WeekStats> s = WeekStats::fromMap(*map); s && s->weekStart == week)
            return *s;
    }
    return {.weekStart = week};
}

void WeekLog::shelfFile()
{
    WeekStats s = stats();
    ++s.shelfFiles;
    store().set(kKey, s.toMap());
}
