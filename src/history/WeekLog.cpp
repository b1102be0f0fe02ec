#include "history/WeekLog.h"

#include "base/Defaults.h"

namespace {

const QString kKey = QStringLiteral("week.stats");

} // namespace

QVariantMap WeekStats::toMap() const
{
    return {{QStringLiteral("weekStart"), weekStart.toString(Qt::ISODate)},
            {QStringLiteral("shelfFiles"), qint64(shelfFiles)},
            {QStringLiteral("callSeconds"), callSeconds},
            {QStringLiteral("powerCuts"), qint64(powerCuts)},
            {QStringLiteral("cutSeconds"), cutSeconds},
            {QStringLiteral("stashed"), qint64(stashed)}};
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
    s.callSeconds = map.value(QStringLiteral("callSeconds")).toDouble();
    s.powerCuts = map.value(QStringLiteral("powerCuts")).toInt();
    s.cutSeconds = map.value(QStringLiteral("cutSeconds")).toDouble();
    s.stashed = map.value(QStringLiteral("stashed")).toInt();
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

QDateTime WeekLog::now() const
{
    return m_now ? m_now() : QDateTime::currentDateTime();
}

QDate WeekLog::today() const
{
    return now().toLocalTime().date();
}

template <typename Change> void WeekLog::count(Change change)
{
    WeekStats s = stats();
    change(s);
    store().set(kKey, s.toMap());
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
    count([](WeekStats& s) { ++s.shelfFiles; });
}

void WeekLog::callChanged(bool on)
{
    if (on) {
        if (!m_callStart)
            m_callStart = now();
        return;
    }
    if (!m_callStart)
        return;
    const double seconds = double(m_callStart->msecsTo(now())) / 1000;
    m_callStart.reset();
    if (seconds >= 20)
        count([seconds](WeekStats& s) { s.callSeconds += seconds; });
}

void WeekLog::stashed()
{
    count([](WeekStats& s) { ++s.stashed; });
}

void WeekLog::cut()
{
    count([](WeekStats& s) { ++s.powerCuts; });
}

void WeekLog::cutEnded(double seconds)
{
    if (seconds > 0)
        count([seconds](WeekStats& s) { s.cutSeconds += seconds; });
}
