#pragma once

#include "fakes/FakeAlertHost.h"
#include "fakes/FakeWorkQueue.h"
#include "pills/TovoPills.h"

#include <QDateTime>

#include <vector>

inline NotePill note(const QString& id, int rank,
                     NotePill::Action action = NotePill::Action::of(NotePill::Action::Kind::none))
{
    return NotePill{.id = id,
                    .title = id,
                    .line = {},
                    .symbol = QStringLiteral("bell"),
                    .tint = NotePill::Tint::plain,
                    .action = action,
                    .rank = rank,
                    .keepText = true};
}

inline ReplyDTO reply(const QString& id)
{
    ReplyDTO r;
    r.id = id;
    r.type = QStringLiteral("text");
    r.text = QStringLiteral("Is unit 4 still free?");
    r.client = QStringLiteral("Nadia Kerr");
    return r;
}

inline MeetingPill meeting(DeskClock::Phase phase)
{
    return MeetingPill{.eventID = QStringLiteral("ev@1791450600"),
                       .title = QStringLiteral("Site visit"),
                       .start = QDateTime::fromSecsSinceEpoch(1791450600, Qt::UTC),
                       .phase = phase};
}

inline QString idOf(const PillContent& content)
{
    if (const auto* n = std::get_if<NotePill>(&content))
        return n->id;
    if (const auto* r = std::get_if<ReplyDTO>(&content))
        return QStringLiteral("reply:") + r->id;
    if (std::holds_alternative<MeetingPill>(content))
        return QStringLiteral("meeting");
    if (std::holds_alternative<LensPill>(content))
        return QStringLiteral("lens");
    return QStringLiteral("other");
}

// A queue on a clock the test moves, with a fake host and the hooks recorded.
struct PillRig
{
    const QDateTime base = QDateTime::fromSecsSinceEpoch(1791450000, Qt::UTC);
    FakeWorkQueue time;
    FakeAlertHost host;
    TovoPills pills;
    std::vector<bool> actionable;
    QStringList shown; // onShow, by id

    PillRig()
    {
        pills.setTime(time, [this] { return base.addMSecs(qRound64(time.now * 1000)); });
        pills.host = &host;
        pills.onActionable = [this](bool a) { actionable.push_back(a); };
        pills.onShow = [this](const PillContent& c) { shown << idOf(c); };
    }

    QString currentId() const
    {
        return pills.current() ? idOf(pills.current()->content) : QString();
    }
    QStringList waitingIds() const
    {
        QStringList ids;
        for (const TovoPills::Waiting& w : pills.waiting())
            ids << idOf(w.content);
        return ids;
    }
};
