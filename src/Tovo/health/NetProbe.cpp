#include "Tovo/health/NetProbe.h"

#include "base/Fd.h"

#include <QtConcurrent/QtConcurrentRun>

#include <fcntl.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace NetProbe {
namespace {

struct Lookup
{
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    Addresses addresses;
};

bool connectOne(const sockaddr_storage& address, QDeadlineTimer deadline)
{
    const Fd socket(::socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (socket.fd < 0)
        return false;
    const socklen_t length =
        address.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    if (::connect(socket.fd, reinterpret_cast<const sockaddr*>(&address), length) == 0)
        return true;
    if (errno != EINPROGRESS)
        return false;
    pollfd wait{.fd = socket.fd, .events = POLLOUT, .revents = 0};
    int ready;
    do {
        ready = ::poll(&wait, 1, static_cast<int>(deadline.remainingTime()));
    } while (ready < 0 && errno == EINTR && !deadline.hasExpired());
    if (ready <= 0)
        return false;
    int error = 0;
    socklen_t size = sizeof(error);
    return ::getsockopt(socket.fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

} // namespace

std::optional<Addresses> systemResolve(const QString& host, quint16 port, QDeadlineTimer deadline)
{
    // the lookup thread owns its share of the state, so it may outlive us
    const auto lookup = std::make_shared<Lookup>();
    std::thread([lookup, name = host.toStdString(), service = std::to_string(port)] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_NUMERICSERV;
        addrinfo* found = nullptr;
        Addresses addresses;
        if (::getaddrinfo(name.c_str(), service.c_str(), &hints, &found) == 0) {
            for (const addrinfo* a = found; a; a = a->ai_next) {
                sockaddr_storage copy{};
                std::memcpy(&copy, a->ai_addr, std::min<size_t>(a->ai_addrlen, sizeof(copy)));
                addresses.push_back(copy);
            }
            ::freeaddrinfo(found);
        }
        const std::lock_guard guard(lookup->lock);
        lookup->addresses = std::move(addresses);
        lookup->finished = true;
        lookup->done.notify_all();
    }).detach();

    std::unique_lock guard(lookup->lock);
    if (!lookup->done.wait_until(guard, deadline.deadline<std::chrono::steady_clock>(),
                                 [&lookup] { return lookup->finished; }))
        return std::nullopt;
    return lookup->addresses;
}

bool connect(const QString& host, quint16 port, double timeout, const Resolver& resolve)
{
    if (port == 0 || host.isEmpty())
        return false;
    const QDeadlineTimer deadline(static_cast<qint64>(timeout * 1000));
    const auto addresses =
        resolve ? resolve(host, port, deadline) : systemResolve(host, port, deadline);
    if (!addresses)
        return false;
    for (const sockaddr_storage& address : *addresses) {
        if (deadline.hasExpired())
            return false;
        if (connectOne(address, deadline))
            return true;
    }
    return false;
}

QFuture<bool> tcp(const QString& host, quint16 port, double timeout, QObject* context,
                  const Resolver& resolve)
{
    return QtConcurrent::run([=] { return connect(host, port, timeout, resolve); })
        .then(context, [](bool up) { return up; });
}

bool inTailscaleRange(quint32 ipv4)
{
    return (ipv4 >> 24) == 100 && ((ipv4 >> 16) & 0xff) >= 64 && ((ipv4 >> 16) & 0xff) <= 127;
}

bool tailscaleUp()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    bool up = false;
    for (const ifaddrs* i = list; i && !up; i = i->ifa_next)
        if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET)
            up = inTailscaleRange(
                ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr));
    ::freeifaddrs(list);
    return up;
}

} // namespace NetProbe
