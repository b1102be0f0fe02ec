#include "Desk/MeetingRules.h"

namespace MeetingRules {
namespace {
constexpr qint64 kUpcoming = 600'000; // ms before the start
constexpr qint64 kStarting = 120'000;
constexpr qint64 kSoon = 7'200'000;
constexpr double kKeep = 86'400; // s a choice outlives its occurrence
} // namespace

QList<DueMeetingPill> duePills(const QList<DeskEvent>& events, const QSet<QString>& shown,
                               const QDateTime& now)
{
    QList<DueMeetingPill> due;
    for (const DeskEvent& e : events) {
        if (e.allDay || now >= e.end || now >= e.start)
            continue;
        const qint64 ahead = now.msecsTo(e.start);
        DueMeetingPill pill{.event = e};
        if (ahead <= kStarting) {
            pill.phase = DeskClock::Phase::starting;
            pill.key = e.id + QStringLiteral("#starting");
        } else if (ahead <= kUpcoming) {
            pill.phase = DeskClock::Phase::upcoming;
            pill.key = e.id + QStringLiteral("#upcoming");
        } else {
            continue;
        }
        if (!shown.contains(pill.key))
            due.append(pill);
    }
    return due;
}

QList<DeskEvent> soon(const QList<DeskEvent>& events, const QDateTime& now)
{
    QList<DeskEvent> near;
    for (const DeskEvent& e : events)
        if (!e.allDay && e.end > now && now.msecsTo(e.start) <= kSoon)
            near.append(e);
    return near;
}

std::optional<DeskEvent> nextTimed(const QList<DeskEvent>& events, const QDateTime& now)
{
    const DeskEvent* next = nullptr;
    for (const DeskEvent& e : events) {
        if (e.notion || e.allDay || !(e.start > now))
            continue;
        if (!next || e.start < next->start)
            next = &e;
    }
    if (!next)
        return std::nullopt;
    return *next;
}

QMap<QString, QString> pruned(const QMap<QString, QString>& choices, const QDateTime& now)
{
    const double cutoff = double(now.toMSecsSinceEpoch()) / 1000.0 - kKeep;
    QMap<QString, QString> kept;
    for (auto it = choices.begin(); it != choices.end(); ++it) {
        const QStringList pieces = it.key().split(QLatin1Char('@'), Qt::SkipEmptyParts);
        if (pieces.isEmpty())
            continue;
        bool ok = false;
        const double seconds = pieces.last().toDouble(&ok);
        if (ok && seconds > cutoff)
            kept.insert(it.key(), it.value());
    }
    return kept;
}

} // namespace MeetingRules
