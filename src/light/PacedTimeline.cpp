#include "light/PacedTimeline.h"

#include "base/Clock.h"

#include <QGraphicsObject>
#include <QGraphicsScene>

#include <algorithm>
#include <chrono>
#include <cmath>

double PacedSchedule::tick(double t) const
{
    if (!(interval > 0))
        return start;
    return start + interval * std::max(std::floor((t - start) / interval), 0.0);
}

PacedSchedule::Entries PacedSchedule::entries(double from) const
{
    Entries e;
    e.cur = tick(from);
    if (!paused)
        e.step = interval;
    return e;
}

std::optional<double> PacedSchedule::Entries::next()
{
    if (!cur)
        return std::nullopt;
    const double out = *cur;
    if (step)
        cur = out + *step;
    else
        cur.reset();
    return out;
}

PacedTimeline::PacedTimeline(QGraphicsObject* item, std::function<double()> clock)
    : QObject(item)
    , m_item(item)
    , m_clock(std::move(clock))
{
    m_date = now();
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &PacedTimeline::fire);
    if (item)
        connect(item, &QGraphicsObject::visibleChanged, this, &PacedTimeline::sync);
}

double PacedTimeline::now() const
{
    return m_clock ? m_clock() : Clock::now();
}

bool PacedTimeline::live() const
{
    return m_item && m_item->isVisible() && m_item->scene();
}

void PacedTimeline::setSchedule(const PacedSchedule& schedule)
{
    if (schedule == m_schedule && (m_running || !live()))
        return;
    m_schedule = schedule;
    m_running = false;
    sync();
}

void PacedTimeline::sync()
{
    if (!live()) {
        m_timer.stop();
        m_running = false;
        return;
    }
    if (!m_running)
        restart();
}

void PacedTimeline::restart()
{
    m_running = true;
    m_timer.stop();
    setDate(m_schedule.tick(now()));
    if (m_schedule.paused || !(m_schedule.interval > 0))
        return;
    arm();
}

void PacedTimeline::arm()
{
    const double t = now();
    m_next = m_schedule.tick(t) + m_schedule.interval;
    m_sleep = std::max(m_next - t, 0.001);
    m_timer.start(
        std::chrono::milliseconds(std::max<long long>(1, std::llround(std::ceil(m_sleep * 1000)))));
}

void PacedTimeline::fire()
{
    if (!live()) {
        m_running = false;
        return;
    }
    // the planned tick, not the time of waking: the dates stay on the grid
    setDate(m_next);
    arm();
}

void PacedTimeline::setDate(double date)
{
    if (date == m_date)
        return;
    m_date = date;
    if (m_item)
        m_item->update();
    emit ticked();
}
