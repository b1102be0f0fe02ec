#include "Desk/wrapped/WrappedClock.h"

#include "Desk/wrapped/WrappedRules.h"
#include "base/Defaults.h"
#include "base/Format.h"
#include "base/Log.h"
#include "pills/StageCore.h"
#include "pills/TovoPills.h"
#include "platform/dbus/SessionEvents.h"
#include "platform/kernel/StrictTimer.h"
#include "platform/kernel/TimeEvents.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

namespace {

const QString kOn = QStringLiteral("wrapped.on");
const QString kShownWeek = QStringLiteral("wrapped.shownWeek");
constexpr qint64 kPastMs = 1000; // the timer fires a second after 18:00

NotePill pill()
{
    return {.id = QStringLiteral("wrapped"),
            .title = QStringLiteral("Your week, in 10 seconds"),
            .line = QStringLiteral("Click to play it"),
            .symbol = QStringLiteral("film.stack"),
            .tint = NotePill::Tint::plain,
            .action = NotePill::Action::of(NotePill::Action::Kind::wrapped),
            .rank = 1,
            .keepText = true};
}

} // namespace

WrappedClock& WrappedClock::shared()
{
    static QPointer<WrappedClock> instance;
    if (!instance) {
        std::unique_ptr<StrictTimer> timer = StrictTimer::createSystem();
        instance = new WrappedClock({.timer = *timer,
                                     .pills = TovoPills::shared(),
                                     .time = &TimeEvents::shared(),
                                     .session = &SessionEvents::shared()},
                                    QCoreApplication::instance());
        timer.release()->setParent(instance);
    }
    return *instance;
}

WrappedClock::WrappedClock(const WrappedServices& services, QObject* parent)
    : QObject(parent)
    , m_timer(&services.timer)
    , m_pills(&services.pills)
    , m_settings(services.settings)
    , m_time(services.time)
    , m_session(services.session)
    , m_now(services.now)
    , m_zone(services.zone)
    , m_mode(services.mode)
{
    connect(m_timer, &StrictTimer::fired, this, [this] {
        if (!m_started || !m_armed)
            return;
        m_armed = false;
        check();
        arm();
    });
}

WrappedClock::~WrappedClock() = default;

Defaults& WrappedClock::settings() const
{
    return m_settings ? *m_settings : Defaults::standard();
}

QDateTime WrappedClock::now() const
{
    return m_now ? m_now() : QDateTime::currentDateTimeUtc();
}

QTimeZone WrappedClock::zone() const
{
    return m_zone ? m_zone() : QTimeZone::systemTimeZone();
}

bool WrappedClock::on() const
{
    return settings().boolValue(kOn).value_or(true);
}

void WrappedClock::start()
{
    if (m_started)
        return;
    const OmbryMode mode = m_mode ? m_mode() : OmbryModes::current();
    if (!ModeRules::allows(ModeRules::Extra::wrapped, mode))
        return;
    m_started = true;
    if (m_time) {
        m_observers << connect(m_time, &TimeEvents::timeZoneChanged, this, [this] { arm(); });
        m_observers << connect(m_time, &TimeEvents::clockChanged, this, [this] { arm(); });
    }
    if (m_session)
        m_observers << connect(m_session, &SessionEvents::woke, this, [this] {
            check();
            arm();
        });
    arm();
    check();
}

void WrappedClock::stop()
{
    if (!m_started)
        return;
    m_started = false;
    m_armed = false;
    m_timer->cancel();
    for (const QMetaObject::Connection& c : std::as_const(m_observers))
        disconnect(c);
    m_observers.clear();
}

void WrappedClock::arm()
{
    m_timer->cancel();
    m_armed = false;
    const QDateTime at = now();
    const std::optional<QDateTime> next = WrappedRules::nextTime(at, zone());
    if (!next)
        return;
    // never sooner than a second from now
    const qint64 wait = std::max(at.msecsTo(*next) + kPastMs, kPastMs);
    const QDateTime due = at.addMSecs(wait);
    m_armed = true;
    m_timer->arm(due);
    Log::line("[wrapped]", QStringLiteral("armed for ") + due.toString(Qt::ISODate));
}

void WrappedClock::check()
{
    const QDateTime at = now();
    const QTimeZone z = zone();
    const double week = double(WrappedRules::weekStart(at, z).toMSecsSinceEpoch()) / 1000;
    if (!on()) {
        Log::line("[wrapped]", QStringLiteral("check: off"));
        return;
    }
    if (!WrappedRules::due(at, z)) {
        Log::line("[wrapped]", QStringLiteral("check: not due"));
        return;
    }
    if (settings().number(kShownWeek) == week) {
        Log::line("[wrapped]", QStringLiteral("check: offered already"));
        return;
    }
    // stored before the offer: once a week, seen or not
    settings().set(kShownWeek, week);
    const PillContent content(pill());
    m_pills->offer(content, kPillSeconds, StageCore::rank(content));
    Log::line("[wrapped]", QStringLiteral("check: offered the week of ") + Format::shortest(week));
}
