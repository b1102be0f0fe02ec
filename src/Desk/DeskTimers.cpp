#include "Desk/DeskTimers.h"

#include "Desk/TimerRules.h"
#include "Desk/phone/PhoneLink.h"
#include "Desk/widgets/WidgetJson.h"
#include "base/Defaults.h"
#include "base/Log.h"
#include "base/TextFold.h"
#include "pills/StageCenter.h"
#include "pills/TovoPills.h"
#include "platform/dbus/SessionEvents.h"
#include "platform/kernel/StrictTimer.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QUuid>

#include <algorithm>
#include <cmath>

DeskTimers& DeskTimers::shared()
{
    static QPointer<DeskTimers> instance;
    if (!instance)
        instance =
            new DeskTimers({.session = &SessionEvents::shared()}, QCoreApplication::instance());
    return *instance;
}

DeskTimers::DeskTimers(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_timer(m_services.timer)
{
    if (!m_timer) {
        std::unique_ptr<StrictTimer> own = StrictTimer::createSystem(this);
        m_timer = own.release(); // owned as a child
    }
    connect(m_timer, &StrictTimer::fired, this, &DeskTimers::fire);
    // a wall clock that was set cancels the wait: what ended is announced and the rest re-armed
    connect(m_timer, &StrictTimer::clockSet, this, &DeskTimers::fire);
}

DeskTimers::~DeskTimers()
{
    m_timer->cancel();
}

QDateTime DeskTimers::now() const
{
    return m_services.now ? m_services.now() : QDateTime::currentDateTimeUtc();
}

Defaults& DeskTimers::settings() const
{
    return m_services.settings ? *m_services.settings : Defaults::standard();
}

void DeskTimers::setTimers(const QList<DeskTimer>& timers)
{
    if (m_timers == timers)
        return;
    m_timers = timers;
    emit timersChanged();
}

void DeskTimers::refresh()
{
    if (m_services.refresh)
        m_services.refresh();
    else
        StageCenter::shared().refresh();
}

void DeskTimers::commit()
{
    save();
    schedule();
    refresh();
}

void DeskTimers::start()
{
    if (m_started)
        return;
    m_started = true;
    load();
    const QPointer<DeskTimers> self(this);
    const auto items = [self] { return self ? self->items() : QList<StageItem>(); };
    if (m_services.publish)
        m_services.publish(items);
    else
        StageCenter::shared().register_(QStringLiteral("timers"), items);
    refresh();
    if (m_services.session)
        connect(m_services.session, &SessionEvents::woke, this, &DeskTimers::fire);
    fire();
}

void DeskTimers::load()
{
    Defaults& store = settings();
    if (!store.contains(QString::fromLatin1(kKey)))
        return;
    const std::optional<QByteArray> data = store.data(QString::fromLatin1(kKey));
    const std::optional<QList<DeskTimer>> read = data ? WidgetJson::timers(*data) : std::nullopt;
    if (read) {
        setTimers(*read);
        return;
    }
    // kept aside, so the first change cannot overwrite what may still be the user's timers
    store.set(QString::fromLatin1(kUnreadKey), store.value(QString::fromLatin1(kKey)));
    Log::line("[desk]", QStringLiteral("timers: the stored list does not read — kept as ") +
                            QString::fromLatin1(kUnreadKey));
}

void DeskTimers::save()
{
    settings().set(QString::fromLatin1(kKey), WidgetJson::encode(m_timers));
}

void DeskTimers::add(int minutes, const QString& label)
{
    const QDateTime start = now();
    const DeskTimer timer{
        .id = m_services.makeId ? m_services.makeId()
                                : QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
        .label = TextFold::trimBlanks(label),
        .start = start,
        .end = start.addSecs(qint64(minutes) * 60),
    };
    setTimers(m_timers + QList<DeskTimer>{timer});
    commit();
}

void DeskTimers::change(const QString& id, const std::function<DeskTimer(const DeskTimer&)>& edit)
{
    QList<DeskTimer> next = m_timers;
    const auto it =
        std::find_if(next.begin(), next.end(), [&](const DeskTimer& t) { return t.id == id; });
    if (it == next.end())
        return;
    *it = edit(*it);
    setTimers(next);
    commit();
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
    commit();
}

void DeskTimers::extend(const QString& id, int minutes)
{
    const QDateTime at = now();
    change(id, [&](const DeskTimer& t) { return TimerRules::extended(t, minutes, at); });
}

std::optional<DeskTimer> DeskTimers::nextCounting() const
{
    for (const DeskTimer& t : TimerRules::running(m_timers, now()))
        if (!t.pausedLeft)
            return t;
    return std::nullopt;
}

void DeskTimers::schedule()
{
    m_timer->cancel();
    m_activity = false;
    const std::optional<DeskTimer> next = nextCounting();
    if (!next)
        return;
    const QDateTime at = now();
    const qint64 aheadMs = std::max(at.msecsTo(next->end), qint64(std::lround(kLeastAhead * 1000)));
    m_timer->arm(at.addMSecs(aheadMs));
    m_activity = true;
}

void DeskTimers::fire()
{
    const QDateTime at = now();
    const QList<DeskTimer> ended = TimerRules::ended(m_timers, at);
    if (!ended.isEmpty()) {
        QList<DeskTimer> next = m_timers;
        next.removeIf([&](const DeskTimer& t) {
            return std::any_of(ended.begin(), ended.end(),
                               [&](const DeskTimer& e) { return e.id == t.id; });
        });
        setTimers(next);
        for (const DeskTimer& t : ended)
            announce(t, at);
        save();
    }
    schedule();
    refresh();
}

void DeskTimers::announce(const DeskTimer& timer, const QDateTime& now)
{
    const QString title = QStringLiteral("Timer done");
    const QString line = TimerRules::doneLine(timer, now);
    Log::line("[desk]", QStringLiteral("timer done: ") + line);
    if (m_services.tell)
        m_services.tell(PhoneEvent::timer, title, line);
    else
        PhoneLink::shared().tell(PhoneEvent::timer, title, line);
    const NotePill pill{.id = QStringLiteral("timer:") + timer.id,
                        .title = title,
                        .line = line,
                        .symbol = QStringLiteral("timer"),
                        .tint = NotePill::Tint::green,
                        .action = NotePill::Action::of(NotePill::Action::Kind::openWidgets),
                        .rank = 2,
                        .keepText = true};
    TovoPills& pills = m_services.pills ? *m_services.pills : TovoPills::shared();
    pills.offer(PillContent(pill), kPillSeconds);
}

QList<StageItem> DeskTimers::items() const
{
    QList<StageItem> out;
    const QLocale locale = QLocale::system();
    for (const DeskTimer& t : TimerRules::running(m_timers, now())) {
        if (t.pausedLeft)
            continue;
        out.append({
            .id = QStringLiteral("timer:") + t.id,
            .cls = StageClass::personal,
            .title = t.label.isEmpty() ? QStringLiteral("Timer") : t.label,
            .line = QStringLiteral("ends ") +
                    locale.toString(t.end.toLocalTime().time(), QLocale::ShortFormat),
            .symbol = QStringLiteral("timer"),
            .deadline = t.end,
            .window = t.start.msecsTo(t.end) / 1000.0,
            .action = NotePill::Action::of(NotePill::Action::Kind::openWidgets),
        });
    }
    return out;
}
