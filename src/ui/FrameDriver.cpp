#include "ui/FrameDriver.h"

#include <algorithm>

namespace {

// The toolkit's own interval for its animations.
constexpr int kStepMs = 16;

} // namespace

FrameDriver::FrameDriver()
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_timer.start(kStepMs);
        advance();
    });
}

FrameDriver*& FrameDriver::current()
{
    static FrameDriver* driver = nullptr;
    return driver;
}

void FrameDriver::installOnce()
{
    if (current())
        return;
    // kept to the end: taken down with the application it would hand a
    // running animation back to a driver with no event loop left
    current() = new FrameDriver;
    current()->QAnimationDriver::install();
}

void FrameDriver::frame(int intervalMs)
{
    FrameDriver* driver = current();
    if (!driver || !driver->isRunning())
        return;
    // the timer keeps quiet while frames come, and takes over half a frame
    // after the last
    driver->m_timer.start(std::max(1, intervalMs) * 3 / 2);
    driver->advance();
}

bool FrameDriver::stepping()
{
    return current() && current()->m_timer.isActive();
}

void FrameDriver::start()
{
    QAnimationDriver::start();
    m_timer.start(kStepMs);
}

void FrameDriver::stop()
{
    m_timer.stop();
    QAnimationDriver::stop();
}
