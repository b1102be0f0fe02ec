#include "Desk/DeskTimers.h"

#include "Desk/TimerRules.h"
#include "pills/StageCenter.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUuid>

DeskTimers& DeskTimers::shared()
{
    static QPointer<DeskTimers> instance;
    if (!instance)
        instance = new DeskTimers({}, QCoreApplication::instance());
    return *instance;
}

DeskTimers::DeskTimers(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{}

QDateTime DeskTimers::now() const
{
    return m_services.now ? m_services.now() : QDateTime::currentDateTimeUtc();
}

void DeskTimers::setTimers(const QList<DeskTimer>& timers)
{
    if (m_timers == timers)
        return;
    m_timers = timers;
    emit timersChanged();
    if (m_services.refresh)
        m_services.refresh();
    else
        StageCenter::shared().refresh();
}

void DeskTimers::add(int minutes, const QString& label)
{
    const QDateTime start = now();
    DeskTimer timer{
        .id = m_services.makeId ? m_services.makeId()
                                : QUuid::createUuid().toString(QUuid::WithoutBraces),
        .label = label,
        .start = start,
        .end = start.addSecs(qint64(minutes) * 60),
    };
    QList<DeskTimer> next = m_timers;
    next.append(timer);
    setTimers(next);
}

void DeskTimers::change(const QString& id, const std::function<DeskTimer(const DeskTimer&)>& edit)
{
    QList<DeskTimer> next = m_timers;
    for (DeskTimer& t : next)
        if (t.id == id)
            t = edit(t);
    setTimers(next);
}

void DeskTimers::togglePause(const QString& id)
{
    const QDateTime at = now();
    change(id, [&](const DeskTimer& t) {
        return t.pausedLeft ? TimerRules::resumed(t, at) : TimerRules::paused(t, at);
    });
}

void DeskTimers::cancel(const QString& id)
{
    QList<DeskTimer> next = m_timers;
    next.removeIf([&](const DeskTimer& t) { return t.id == id; });
    setTimers(next);
}

void DeskTimers::extend(const QString& id, int minutes)
{
    const QDateTime at = now();
    change(id, [&](const DeskTimer& t) { return TimerRules::extended(t, minutes, at); });
}

QList<StageItem> DeskTimers::items() const
{
    QList<StageItem> out;
    const QDateTime at = now();
    for (const DeskTimer& t : TimerRules::running(m_timers, at)) {
        if (t.pausedLeft)
            continue;
        out.append({
            .id = QStringLiteral("timer:") + t.id,
            .cls = StageClass::personal,
            .title = t.label.isEmpty() ? QStringLiteral("Timer") : t.label,
            .line = TimerRules::leftText(TimerRules::left(t, at)) + QStringLiteral(" left"),
            .symbol = QStringLiteral("timer"),
            .deadline = t.end,
        });
    }
    return out;
}

void DeskTimers::start(StageCenter& stage)
{
    QPointer<DeskTimers> self(this);
    stage.register_(QStringLiteral("timers"),
                    [self] { return self ? self->items() : QList<StageItem>(); });
}
