// The calendar model's boundary clock: the tick after every refresh, the one
// strict timer at the next meeting boundary or midnight, the App Nap guard,
// the debounced reload of the observers and the change listeners.
#include "Desk/DeskClock.h"
#include "Desk/calendar/CalendarModel.h"
#include "base/Format.h"
#include "base/Log.h"
#include "platform/dbus/SessionEvents.h"
#include "platform/kernel/StrictTimer.h"
#include "platform/kernel/TimeEvents.h"

#include <algorithm>

namespace {
constexpr double kDebounce = 0.3; // s: a burst of store changes makes one reload
constexpr qint64 kAheadMs = 500;  // a boundary closer than this is not armed
constexpr qint64 kLeastWaitMs = 100;
constexpr qint64 kDayEnough = 129'600; // s from the start of a day into the next one
} // namespace

QDateTime CalendarModel::nextWake(const QList<DeskEvent>& events, const QDateTime& after,
                                  const QTimeZone& zone)
{
    // the middle of tomorrow, then its start: midnight on days of 23 or 25 hours too
    const QDateTime today = after.toTimeZone(zone).date().startOfDay(zone);
    QDateTime next = today.addSecs(kDayEnough).toTimeZone(zone).date().startOfDay(zone).toUTC();
    const QDateTime floor = after.addMSecs(kAheadMs);
    for (const DeskEvent& e : events) {
        if (e.allDay)
            continue;
        for (const QDateTime& b :
             {e.start.addSecs(-600), e.start.addSecs(-420), e.start.addSecs(-120), e.start, e.end})
            if (b > floor && b < next)
                next = b.toUTC();
    }
    return next;
}

void CalendarModel::observe()
{
    if (m_observing)
        return;
    m_observing = true;
    connect(m_store.get(), &CalendarStore::changed, this, &CalendarModel::soon);
    if (m_time) {
        const auto again = [this] {
            m_calendar = m_zone();
            soon();
        };
        connect(m_time, &TimeEvents::dayChanged, this, again);
        connect(m_time, &TimeEvents::clockChanged, this, again);
        connect(m_time, &TimeEvents::timeZoneChanged, this, again);
    }
    if (m_session)
        connect(m_session, &SessionEvents::woke, this, &CalendarModel::soon);
}

void CalendarModel::tick()
{
    setStamp(now());
    setNap(DeskClock::guarded(m_events, m_stamp));
    arm();
    changed();
}

void CalendarModel::setNap(bool held)
{
    m_napHeld = held;
}

void CalendarModel::arm()
{
    m_timer->cancel();
    m_planned.reset();
    const QDateTime at = now();
    const QDateTime next = nextWake(m_events, at, m_calendar);
    m_planned = next;
    m_timer->arm(std::max(next, at.addMSecs(kLeastWaitMs)));
}

void CalendarModel::fired()
{
    if (!m_planned)
        return;
    const QDateTime planned = *m_planned;
    m_planned.reset();
    const double late = double(planned.msecsTo(now())) / 1000.0;
    logLine("[desk]", Format::str("boundary %.2f s late", late));
    const QDate day = planned.toTimeZone(m_calendar).date();
    if (day == m_stamp.toTimeZone(m_calendar).date())
        tick();
    else
        reload();
}

void CalendarModel::soon()
{
    if (m_reloadPending)
        return;
    m_reloadPending = true;
    m_reload = m_queue->after(kDebounce, this, [this] {
        m_reloadPending = false;
        reload();
    });
}

void CalendarModel::changed()
{
    if (onChange)
        onChange();
    // by index, on a copy: a listener may append another
    for (std::size_t i = 0; i < alsoOnChange.size(); ++i) {
        const std::function<void()> hook = alsoOnChange[i];
        hook();
    }
}
