#include "platform/kernel/StrictTimer.h"

#include "base/Log.h"
#include "platform/kernel/QuietNotifier.h"

#include <QPointer>

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

class TimerFdStrictTimer;

// One timerfd on CLOCK_REALTIME for all the process's strict timers, armed
// for the earliest of them: one descriptor and one watch, however many
// timers run.
class WallClock final : public QObject
{
public:
    static WallClock& shared()
    {
        static WallClock* clock = new WallClock; // lives as long as the process
        return *clock;
    }

    bool available() const { return m_fd >= 0; }

    void arm(TimerFdStrictTimer* timer, qint64 ms)
    {
        drop(timer);
        m_armed.push_back({timer, ms});
        rearm();
    }

    void cancel(TimerFdStrictTimer* timer)
    {
        if (drop(timer))
            rearm();
    }

private:
    struct Armed
    {
        TimerFdStrictTimer* timer;
        qint64 ms;
    };

    WallClock()
        : m_fd(::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC))
    {
        if (m_fd < 0) {
            Log::line("[timer]", QStringLiteral("no timerfd: ") +
                                     QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        auto* notifier = new QuietNotifier(m_fd, this);
        connect(notifier, &QuietNotifier::activated, this, &WallClock::readable);
    }

    bool drop(TimerFdStrictTimer* timer)
    {
        const auto was =
            std::erase_if(m_armed, [timer](const Armed& a) { return a.timer == timer; });
        return was > 0;
    }

    void rearm()
    {
        if (m_fd < 0)
            return;
        itimerspec spec{};
        int flags = 0;
        if (!m_armed.empty()) {
            const qint64 ms =
                std::min_element(m_armed.begin(), m_armed.end(),
                                 [](const Armed& a, const Armed& b) { return a.ms < b.ms; })
                    ->ms;
            spec.it_value.tv_sec = ms / 1000;
            spec.it_value.tv_nsec = (ms % 1000) * 1'000'000;
            // a zero value would disarm: a time at or before the epoch fires at once
            if (ms <= 0) {
                spec.it_value.tv_sec = 0;
                spec.it_value.tv_nsec = 1;
            }
            flags = TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET;
        }
        // settime also resets the count of expiries not yet read
        if (::timerfd_settime(m_fd, flags, &spec, nullptr) != 0)
            Log::line("[timer]", QStringLiteral("timerfd_settime: ") +
                                     QString::fromLocal8Bit(std::strerror(errno)));
    }

    void readable();

    int m_fd = -1;
    std::vector<Armed> m_armed;
};

class TimerFdStrictTimer final : public StrictTimer
{
    Q_OBJECT
public:
    explicit TimerFdStrictTimer(QObject* parent)
        : StrictTimer(parent)
    {}
    ~TimerFdStrictTimer() override { WallClock::shared().cancel(this); }

    void arm(const QDateTime& due) override
    {
        if (available())
            WallClock::shared().arm(this, due.toMSecsSinceEpoch());
    }

    void cancel() override { WallClock::shared().cancel(this); }

    bool available() const override { return WallClock::shared().available(); }

    void fire() { emit fired(); }
    void set() { emit clockSet(); }
};

void WallClock::readable()
{
    std::uint64_t count = 0;
    const ssize_t n = ::read(m_fd, &count, sizeof count);
    const bool set = n < 0 && errno == ECANCELED;
    if (n != ssize_t(sizeof count) && !set)
        return;
    // Each one's news goes out after the list is settled: a listener may
    // arm, cancel or delete any timer, this one included.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    std::vector<QPointer<TimerFdStrictTimer>> told;
    if (set) {
        // the wall clock was set: every armed timer hears it and stays armed
        for (const Armed& a : m_armed)
            told.emplace_back(a.timer);
    } else {
        std::erase_if(m_armed, [&](const Armed& a) {
            if (a.ms > now)
                return false;
            told.emplace_back(a.timer);
            return true;
        });
    }
    rearm();
    for (const QPointer<TimerFdStrictTimer>& timer : told) {
        if (!timer)
            continue;
        if (set)
            timer->set();
        else
            timer->fire();
    }
}

} // namespace

std::unique_ptr<StrictTimer> StrictTimer::createSystem(QObject* parent)
{
    return std::make_unique<TimerFdStrictTimer>(parent);
}

#include "StrictTimer.moc"
