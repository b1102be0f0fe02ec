#include "platform/kernel/QuietNotifier.h"

#include "base/Log.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QVarLengthArray>

#include <sys/epoll.h>

#include <cerrno>
#include <cstring>
#include <unordered_map>

namespace {

// The GUI thread's one epoll descriptor for every quiet watch.
class QuietHub final : public QObject
{
public:
    // None off the GUI thread, or where epoll is refused.
    static QuietHub* forThisThread()
    {
        const QCoreApplication* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() != app->thread())
            return nullptr;
        if (!made())
            made() = new QuietHub; // lives as long as the process
        return made()->m_ep >= 0 ? made() : nullptr;
    }

    // Its watches may outlive the application object.
    static QuietHub*& made()
    {
        static QuietHub* hub = nullptr;
        return hub;
    }

    quint64 add(int fd, QuietNotifier* who)
    {
        const quint64 key = m_next++;
        // a descriptor closed under its watch left its number free for this one
        if (const auto stale = m_byFd.find(fd); stale != m_byFd.end())
            m_byKey.erase(stale->second);
        m_byFd[fd] = key;
        m_byKey[key] = who;
        listen(fd, key, true);
        return key;
    }

    void remove(int fd, quint64 key)
    {
        if (!m_byKey.erase(key))
            return;
        if (const auto it = m_byFd.find(fd); it != m_byFd.end() && it->second == key) {
            m_byFd.erase(it);
            listen(fd, key, false);
        }
    }

    // Off means out of the set: epoll reports a hang-up even to a watch that
    // asks for no events, and a dead connection would wake the loop forever.
    void setListening(int fd, quint64 key, bool on)
    {
        if (const auto it = m_byFd.find(fd); it != m_byFd.end() && it->second == key)
            listen(fd, key, on);
    }

private:
    QuietHub()
        : m_ep(::epoll_create1(EPOLL_CLOEXEC))
    {
        if (m_ep < 0) {
            Log::line("[watch]",
                      QStringLiteral("no epoll: ") + QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        auto* notifier = new QSocketNotifier(m_ep, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &QuietHub::readable);
    }

    void listen(int fd, quint64 key, bool on)
    {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = key;
        if (!on) {
            ::epoll_ctl(m_ep, EPOLL_CTL_DEL, fd, &event); // a closed one has left already
            return;
        }
        if (::epoll_ctl(m_ep, EPOLL_CTL_ADD, fd, &event) == 0)
            return;
        // still there: the same open file under another number, or a reused number
        if (errno != EEXIST || ::epoll_ctl(m_ep, EPOLL_CTL_MOD, fd, &event) != 0)
            Log::line("[watch]", QStringLiteral("cannot watch descriptor %1: %2")
                                     .arg(fd)
                                     .arg(QString::fromLocal8Bit(std::strerror(errno))));
    }

    void readable()
    {
        // more ready at once are told on the next wake
        constexpr int kMost = 16;
        epoll_event events[kMost];
        const int n = ::epoll_wait(m_ep, events, kMost, 0);
        // a listener may delete any watch, its own included: each is looked up
        // again before it is told
        QVarLengthArray<quint64, kMost> ready;
        for (int i = 0; i < n; ++i)
            ready.push_back(events[i].data.u64);
        for (const quint64 key : ready)
            if (const auto it = m_byKey.find(key); it != m_byKey.end() && it->second->isEnabled())
                emit it->second->activated();
    }

    int m_ep = -1;
    quint64 m_next = 1;
    std::unordered_map<int, quint64> m_byFd;
    std::unordered_map<quint64, QuietNotifier*> m_byKey;
};

} // namespace

QuietNotifier::QuietNotifier(int fd, QObject* parent)
    : QObject(parent)
    , m_fd(fd)
{
    if (QuietHub* hub = QuietHub::forThisThread()) {
        m_key = hub->add(fd, this);
        return;
    }
    m_own = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_own, &QSocketNotifier::activated, this, &QuietNotifier::activated);
}

QuietNotifier::~QuietNotifier()
{
    if (m_key)
        QuietHub::made()->remove(m_fd, m_key);
}

void QuietNotifier::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    if (m_own)
        m_own->setEnabled(on);
    else if (m_key)
        QuietHub::made()->setListening(m_fd, m_key, on);
}
