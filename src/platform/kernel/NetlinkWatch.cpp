#include "platform/kernel/NetlinkWatch.h"

#include "platform/kernel/QuietNotifier.h"

#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

NetlinkWatch::NetlinkWatch(const Socket& socket, std::function<void(int fd)> ready, QObject* parent)
    : QObject(parent)
    , m_fd(::socket(AF_NETLINK, socket.type | SOCK_CLOEXEC | SOCK_NONBLOCK, socket.protocol))
{
    if (m_fd < 0)
        return;
    sockaddr_nl addr{};
    addr.nl_family = AF_NETLINK;
    addr.nl_groups = socket.groups;
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_notifier = new QuietNotifier(m_fd, this);
    connect(m_notifier, &QuietNotifier::activated, this,
            [this, ready = std::move(ready)] { ready(m_fd); });
}

NetlinkWatch::~NetlinkWatch()
{
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}
