#include "Desk/DeskSources.h"

#include <algorithm>

namespace StageSources {
namespace {

constexpr qint64 kAhead = 3'600'000; // ms: a meeting is on the stage from an hour before
constexpr double kWindow = 3600;     // s the lip measures

bool upcoming(const DeskEvent& e, const QDateTime& now)
{
    if (e.notion || e.allDay)
        return false;
    const qint64 ms = now.msecsTo(e.start);
    return ms > 0 && ms <= kAhead;
}

} // namespace

QList<StageItem> meeting(const QList<DeskEvent>& events, bool veiled, const QDateTime& now)
{
    const DeskEvent* next = nullptr;
    for (const DeskEvent& e : events)
        if (upcoming(e, now) && (!next || e.start < next->start))
            next = &e;
    if (!next)
        return {};
    const qint64 minutes = std::max<qint64>(now.msecsTo(next->start) / 60'000, 1);
    StageItem item;
    item.id = QStringLiteral("meet:") + next->id;
    item.cls = StageClass::personal;
    item.title = veiled                  ? QStringLiteral("Meeting")
                 : next->title.isEmpty() ? QStringLiteral("(no title)")
                                         : next->title;
    item.line = QStringLiteral("in %1 min").arg(minutes);
    item.symbol = next->link ? QStringLiteral("video.fill") : QStringLiteral("calendar");
    item.deadline = next->start;
    item.window = kWindow;
    item.action = NotePill::Action::of(NotePill::Action::Kind::openCalendar);
    return {item};
}

QList<StageItem> lane(const QMap<QString, LaneSession>& sessions)
{
    QList<StageItem> items;
    for (const LaneSession& s : sessions) {
        const auto* waiting = std::get_if<LaneSession::NeedsYou>(&s.state);
        if (!waiting)
            continue;
        StageItem item;
        item.id = QStringLiteral("ai:") + s.id;
        item.cls = StageClass::personal;
        item.title = QStringLiteral("Claude needs you · ") + s.folder;
        item.line = waiting->message.isEmpty() ? QStringLiteral("Waiting in the terminal")
                                               : waiting->message;
        item.symbol = QStringLiteral("hand.raised.fill");
        item.tint = NotePill::Tint::amber;
        item.action = NotePill::Action::of(NotePill::Action::Kind::openAI);
        items.append(item);
    }
    return items;
}

} // namespace StageSources
