#include "media/SeekScheduler.h"

#include <algorithm>

void SeekScheduler::request(double target, double now)
{
    if (!m_inFlight && due(now)) {
        m_pending.reset();
        fire(target, now);
        return;
    }
    m_pending = target;
}

void SeekScheduler::complete(double now)
{
    m_inFlight = false;
    wake(now);
}

std::optional<double> SeekScheduler::wake(double now)
{
    if (!m_pending)
        return std::nullopt;
    if (m_inFlight)
        return m_gap; // the completion wakes it sooner
    if (!due(now))
        return std::max(0.0, *m_lastSent + m_gap - now);
    const double target = *m_pending;
    m_pending.reset();
    fire(target, now);
    return std::nullopt;
}

bool SeekScheduler::due(double now) const
{
    return !m_lastSent || now - *m_lastSent >= m_gap;
}

void SeekScheduler::fire(double target, double now)
{
    m_inFlight = true;
    m_lastSent = now;
    if (send)
        send(target);
}
