// The live feed's object: its fields, the polling task and what starts and
// stops it (sign-in, sleep and wake, lock, the mode).
#include "Tovo/live/TovoLive.h"

#include "Tovo/connection/TovoHub.h"
#include "base/Guarded.h"
#include "base/Log.h"
#include "platform/dbus/SessionEvents.h"
#include "settings/ModeRules.h"

#include <QCoreApplication>
#include <QPointer>

TovoLive& TovoLive::shared()
{
    static QPointer<TovoLive> instance;
    if (!instance)
        instance = new TovoLive(TovoHub::shared(), QCoreApplication::instance());
    return *instance;
}

TovoLive::TovoLive(TovoHub& hub, QObject* parent)
    : QObject(parent)
    , m_hub(hub)
{}

TovoLive::~TovoLive()
{
    m_wait.cancel();
}

bool TovoLive::signedIn() const
{
    return m_hub.status().kind == TovoStatus::Kind::signedIn && m_hub.session().has_value();
}

void TovoLive::start()
{
    start(SessionEvents::shared());
}

void TovoLive::start(SessionEvents& events)
{
    if (!m_started) {
        m_started = true;
        // the screensaver's signal reaches the loop as the lock, not here
        connect(&events, &SessionEvents::aboutToSleep, this, &TovoLive::sleep);
        connect(&events, &SessionEvents::woke, this, &TovoLive::wake);
        events.start();
        m_hub.onSignedIn = guarded(this, &TovoLive::kick);
    }
    if (m_hub.session())
        kick();
}

void TovoLive::kick()
{
    if (m_asleep || !ModeRules::allows(ModeRules::Extra::tovo))
        return;
    stopLoop();
    m_loop = true;
    const quint64 generation = m_generation;
    m_wait = queue().after(0, this, [this, generation] { runLoop(generation); });
}

void TovoLive::runLoop(quint64 generation)
{
    if (generation != m_generation)
        return;
    cycle().then(this, [this, generation](bool go) {
        // a cycle under way when its task was replaced still applied its results
        if (generation != m_generation)
            return;
        Log::line("[live]", go ? QStringLiteral("cycle done, next in ") + QString::number(period) +
                                     QStringLiteral(" s")
                               : QStringLiteral("cycle done, polling ends"));
        if (!go) {
            m_loop = false;
            return;
        }
        m_wait = queue().after(period, this, [this, generation] { runLoop(generation); });
    });
}

void TovoLive::stopLoop()
{
    ++m_generation;
    m_wait.cancel();
    m_loop = false;
}

void TovoLive::sleep()
{
    m_asleep = true;
    stopLoop();
    Log::line("[live]", QStringLiteral("asleep"));
}

void TovoLive::wake()
{
    if (locked && locked())
        return;
    m_asleep = false;
    Log::line("[live]", QStringLiteral("awake"));
    if (m_hub.session())
        kick();
}

void TovoLive::modeChanged()
{
    if (!ModeRules::allows(ModeRules::Extra::tovo)) {
        stopLoop();
        return;
    }
    if (m_hub.session())
        kick();
}

void TovoLive::resetFeed()
{
    setPulse(std::nullopt);
    setPulseAt(std::nullopt);
    m_etag.reset();
    setReplies({});
    setArrivals({});
    m_seen.reset();
}

void TovoLive::setPulse(const std::optional<PulseDTO>& pulse)
{
    if (m_pulse == pulse)
        return;
    m_pulse = pulse;
    emit pulseChanged();
    emit changed();
}

void TovoLive::setPulseAt(const std::optional<QDateTime>& at)
{
    if (m_pulseAt == at)
        return;
    m_pulseAt = at;
    emit pulseAtChanged();
    emit changed();
}

void TovoLive::setReplies(const QList<ReplyDTO>& replies)
{
    if (m_replies == replies)
        return;
    m_replies = replies;
    emit repliesChanged();
    emit changed();
}

void TovoLive::setRepliesConfigured(const std::optional<bool>& configured)
{
    if (m_repliesConfigured == configured)
        return;
    m_repliesConfigured = configured;
    emit repliesConfiguredChanged();
    emit changed();
}

void TovoLive::setLastWhy(const std::optional<QString>& why)
{
    if (m_lastWhy == why)
        return;
    m_lastWhy = why;
    emit lastWhyChanged();
    emit changed();
}

void TovoLive::setArrivals(const QList<ReplyDTO>& arrivals)
{
    if (m_arrivals == arrivals)
        return;
    m_arrivals = arrivals;
    emit arrivalsChanged();
    emit changed();
}
