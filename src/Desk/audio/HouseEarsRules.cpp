#include "Desk/audio/HouseEarsRules.h"

#include <array>

namespace HouseEarsRules {
namespace {

constexpr std::array<Event, 4> kOrder{Event::doorbell, Event::knock, Event::baby, Event::alarm};
constexpr double kOncePer = 60; // s between two sayings of one sound

} // namespace

QString toRaw(Event event)
{
    switch (event) {
    case Event::doorbell:
        return QStringLiteral("doorbell");
    case Event::knock:
        return QStringLiteral("knock");
    case Event::baby:
        return QStringLiteral("baby");
    case Event::alarm:
        return QStringLiteral("alarm");
    }
    return {};
}

std::optional<Event> fromRaw(const QString& raw)
{
    for (const Event e : kOrder)
        if (toRaw(e) == raw)
            return e;
    return std::nullopt;
}

std::optional<Event> event(const QString& label)
{
    QString s = label.toLower();
    s.remove(QLatin1Char('_'));
    s.remove(QLatin1Char(' '));
    const auto has = [&s](const char* word) { return s.contains(QLatin1String(word)); };
    if (has("doorbell") || has("dingdong"))
        return Event::doorbell;
    if (has("knock"))
        return Event::knock;
    if (has("baby") && (has("cry") || has("sob")))
        return Event::baby;
    // a car's alarm is the street's, not the house's
    if ((has("smoke") || has("alarm")) && !has("car"))
        return Event::alarm;
    return std::nullopt;
}

std::optional<Event> Gate::window(const std::set<Event>& heard, const QDateTime& at)
{
    std::optional<Event> chosen;
    for (const Event e : kOrder) {
        const int streak = heard.count(e) ? m_streak[e] + 1 : 0;
        m_streak[e] = streak;
        if (chosen)
            continue;
        // an alarm must be heard twice in a row; the others once
        if (streak < (e == Event::alarm ? 2 : 1))
            continue;
        const auto said = m_said.find(e);
        if (said != m_said.end() && said->second.msecsTo(at) <= qint64(kOncePer * 1000))
            continue;
        m_said[e] = at;
        chosen = e;
    }
    return chosen;
}

} // namespace HouseEarsRules
