#include "base/FrameTicks.h"

#include "base/Clock.h"

#include <algorithm>
#include <cmath>

FrameTicks& FrameTicks::shared()
{
    static FrameTicks ticks;
    return ticks;
}

FrameTicks::FrameTicks(QObject* parent)
    : QObject(parent)
    , clock(&Clock::now)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        arm();
        emit tick();
    });
}

void FrameTicks::start()
{
    if (!m_timer.isActive())
        arm();
}

FrameTicks::Next FrameTicks::next(double now, long long last)
{
    // the first grid time after now, never one that already fired
    const long long n = std::max(last + 1, (long long)std::floor(now / interval) + 1);
    return {n, std::max(0, int(std::ceil((n * interval - now) * 1000)))};
}

void FrameTicks::arm()
{
    const Next at = next(clock(), m_n);
    m_n = at.n;
    m_timer.start(at.waitMs);
}
