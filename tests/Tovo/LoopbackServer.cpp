#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace {

constexpr auto kBudget = std::chrono::seconds(10);

int listenOnLoopback(quint16* port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 1) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

} // namespace

LoopbackServer::LoopbackServer(QByteArray answer, After after)
    : m_answer(std::move(answer))
    , m_after(after)
{
    m_listener = listenOnLoopback(&m_port);
    if (m_listener >= 0)
        m_thread = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

QByteArray LoopbackServer::received() const
{
    const std::lock_guard guard(m_lock);
    return m_received;
}

quint16 LoopbackServer::closedPort()
{
    quint16 port = 0;
    const int fd = listenOnLoopback(&port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

void LoopbackServer::serve()
{
    const auto deadline = std::chrono::steady_clock::now() + kBudget;
    const auto waitFor = [&](int fd, short events) {
        while (!m_stop && std::chrono::steady_clock::now() < deadline) {
            pollfd entry{fd, events, 0};
            if (::poll(&entry, 1, 50) > 0)
                return true;
        }
        return false;
    };
    if (!waitFor(m_listener, POLLIN))
        return;
    const int client = ::accept(m_listener, nullptr, nullptr);
    if (client < 0)
        return;
    char piece[4096];
    while (waitFor(client, POLLIN)) {
        const ssize_t got = ::recv(client, piece, sizeof piece, 0);
        if (got <= 0)
            break;
        const std::lock_guard guard(m_lock);
        m_received.append(piece, got);
        if (m_received.contains("\r\n\r\n"))
            break;
    }
    qsizetype done = 0;
    while (done < m_answer.size() && !m_stop) {
        const ssize_t sent = ::send(client, m_answer.constData() + done,
                                    static_cast<size_t>(m_answer.size() - done), MSG_NOSIGNAL);
        if (sent <= 0)
            break;
        done += sent;
    }
    if (m_after == After::stayOpen) {
        while (!m_stop && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::close(client);
}
