#include "Desk/calendar/MeetingDrain.h"

#include "Desk/calendar/CalendarModel.h"
#include "Desk/calendar/MeetingDrainRules.h"
#include "base/Defaults.h"
#include "base/Guarded.h"
#include "base/Log.h"
#include "pills/PillContent.h"
#include "pills/StageCore.h"
#include "pills/TovoPills.h"
#include "platform/kernel/StrictTimer.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>

#include <memory>

namespace {

constexpr char kTag[] = "[desk]";
constexpr double kShown = 10; // s on screen

} // namespace

MeetingDrain& MeetingDrain::shared()
{
    static QPointer<MeetingDrain> instance;
    if (!instance) {
        std::unique_ptr<StrictTimer> timer = StrictTimer::createSystem();
        instance = new MeetingDrain({.calendar = CalendarModel::shared(),
                                     .timer = *timer,
                                     .settings = Defaults::standard()},
                                    QCoreApplication::instance());
        timer.release()->setParent(instance);
    }
    return *instance;
}

MeetingDrain::MeetingDrain(const MeetingDrainServices& services, QObject* parent)
    : QObject(parent)
    , m_calendar(&services.calendar)
    , m_timer(&services.timer)
    , m_settings(&services.settings)
    , m_now(services.now)
    , m_offer(services.offer)
{
    if (!m_now)
        m_now = [] { return QDateTime::currentDateTimeUtc(); };
    if (!m_offer)
        m_offer = [](const NotePill& pill) {
            const PillContent content(pill);
            TovoPills::shared().offer(content, kShown, StageCore::rank(content));
        };
    connect(m_timer, &StrictTimer::fired, this, &MeetingDrain::tick);
    // a wall clock set by hand: the wake is worked out again from the new time
    connect(m_timer, &StrictTimer::clockSet, this, [this] {
        if (m_wake)
            arm();
    });
}

bool MeetingDrain::on(const Defaults& settings)
{
    return settings.boolOr(QString::fromLatin1(kOnKey), true);
}

void MeetingDrain::start()
{
    if (m_started)
        return;
    m_started = true;
    m_calendar->alsoOnChange.push_back(guarded(this, &MeetingDrain::arm));
    arm();
}

void MeetingDrain::arm()
{
    m_timer->cancel();
    m_wake.reset();
    const QDateTime at = now();
    const std::optional<QDateTime> next =
        MeetingDrainRules::nextWarn(m_calendar->events(), at, m_warned);
    if (!next)
        return;
    m_wake = MeetingDrainRules::fireDate(*next, at);
    m_timer->arm(*m_wake);
    Log::line(kTag, QStringLiteral("hourglass wake at ") + m_wake->toString(Qt::ISODate));
}

void MeetingDrain::tick()
{
    m_wake.reset();
    const QList<DeskEvent> due = MeetingDrainRules::due(m_calendar->events(), now(), m_warned);
    for (const DeskEvent& e : due)
        m_warned.insert(e.id);
    if (!due.isEmpty()) {
        const bool shown = on();
        Log::line(kTag, QStringLiteral("hourglass: %1 due, %2")
                            .arg(due.size())
                            .arg(shown ? QStringLiteral("pill offered")
                                       : QStringLiteral("switched off")));
        // only the meeting that ends first is said; the others are marked
        if (shown)
            m_offer(pill(due.first(), m_calendar->calendar()));
    }
    arm();
}

NotePill MeetingDrain::pill(const DeskEvent& meeting, const QTimeZone& zone)
{
    const QString left = QStringLiteral("5 min left");
    const QTime end = meeting.end.toTimeZone(zone).time();
    return NotePill{
        .id = QStringLiteral("drain"),
        .title = meeting.title.isEmpty() ? left : left + QStringLiteral(" · ") + meeting.title,
        .line = QStringLiteral("Ends at ") + QLocale::system().toString(end, QLocale::ShortFormat),
        .symbol = QStringLiteral("hourglass.bottomhalf.filled"),
        .tint = NotePill::Tint::amber,
        .action = NotePill::Action::of(NotePill::Action::Kind::openCalendar),
        .rank = 2,
        .keepText = true};
}
