#include "platform/kernel/StrictTimer.h"

#include "base/Log.h"

#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

class TimerFdStrictTimer final : public StrictTimer
{
    Q_OBJECT
public:
    explicit TimerFdStrictTimer(QObject* parent)
        : StrictTimer(parent)
        , m_fd(::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC))
    {
        if (m_fd < 0) {
            Log::line("[timer]", QStringLiteral("no timerfd: ") +
                                     QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &TimerFdStrictTimer::readable);
    }
    ~TimerFdStrictTimer() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    void arm(const QDateTime& due) override
    {
        if (m_fd < 0)
            return;
        const qint64 ms = due.toMSecsSinceEpoch();
        itimerspec spec{};
        spec.it_value.tv_sec = ms / 1000;
        spec.it_value.tv_nsec = (ms % 1000) * 1'000'000;
        // a zero value would disarm: a time at or before the epoch fires at once
        if (ms <= 0) {
            spec.it_value.tv_sec = 0;
            spec.it_value.tv_nsec = 1;
        }
        settime(TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, spec);
    }

    void cancel() override
    {
        if (m_fd >= 0)
            settime(0, itimerspec{});
    }

    bool available() const override { return m_fd >= 0; }

private:
    void settime(int flags, const itimerspec& spec)
    {
        if (::timerfd_settime(m_fd, flags, &spec, nullptr) != 0)
            Log::line("[timer]", QStringLiteral("timerfd_settime: ") +
                                     QString::fromLocal8Bit(std::strerror(errno)));
        // settime also resets the count of expiries not yet read
    }

    void readable()
    {
        std::uint64_t count = 0;
        const ssize_t n = ::read(m_fd, &count, sizeof count);
        if (n == ssize_t(sizeof count)) {
            emit fired();
            return;
        }
        if (n < 0 && errno == ECANCELED)
            emit clockSet();
    }

    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr; // owned as a child
};

} // namespace

std::unique_ptr<StrictTimer> StrictTimer::createSystem(QObject* parent)
{
    return std::make_unique<TimerFdStrictTimer>(parent);
}

#include "StrictTimer.moc"
