#include "platform/IdleClock.h"

#include <algorithm>

IdleClock::IdleClock(double timeout, double since)
    : m_timeout(timeout)
    , m_input(since)
{}

void IdleClock::idled(double now)
{
    if (m_idle)
        return;
    m_idle = true;
    m_input = now - m_timeout;
}

void IdleClock::resumed(double now)
{
    m_idle = false;
    m_input = now;
}

void IdleClock::learned(double idle, double now)
{
    m_idle = idle >= m_timeout;
    m_input = now - std::max(idle, 0.0);
}

double IdleClock::seconds(double now) const
{
    const double since = std::max(now - m_input, 0.0);
    // while active, input may have come since without a notice
    return m_idle ? since : std::min(since, m_timeout);
}
