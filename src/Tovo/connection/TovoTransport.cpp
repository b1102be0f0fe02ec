#include "Tovo/connection/TovoTransport.h"

#include "Tovo/connection/HTTPResponseParser.h"
#include "base/Fd.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QtConcurrent>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

NWTransport::Deadline deadlineAfter(double timeout)
{
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(
                              std::chrono::duration<double>(std::max(0.0, timeout)));
}

QString errorText(int code)
{
    const char* text = strerrordesc_np(code);
    return text ? QString::fromUtf8(text) : QStringLiteral("error %1").arg(code);
}

// One exchange against one deadline.
class Exchange
{
public:
    Exchange(const TovoRoute& route, double timeout, Clock::time_point deadline)
        : m_route(route)
        , m_timeout(timeout)
        , m_deadline(deadline)
    {}

    SendResult run(const HTTPRequest& request, const TovoBase& base);

private:
    // Waits for events on fd until the deadline: 1 ready, 0 timed out, -1 error (errno).
    int waitFor(int fd, short events) const;
    std::optional<SendResult> connectTo(const Fd& socket, const addrinfo& address) const;
    std::optional<SendResult> sendAll(const Fd& socket, const QByteArray& bytes) const;
    SendResult receive(const Fd& socket, bool isHead) const;
    static TovoWhy parserFailure(const HTTPError& error);

    TovoRoute m_route;
    double m_timeout;
    Clock::time_point m_deadline;
};

int Exchange::waitFor(int fd, short events) const
{
    for (;;) {
        const auto left =
            std::chrono::duration<double, std::milli>(m_deadline - Clock::now()).count();
        if (left <= 0)
            return 0;
        pollfd entry{fd, events, 0};
        const int got = ::poll(&entry, 1, static_cast<int>(std::ceil(left)));
        if (got < 0 && errno == EINTR)
            continue;
        if (got == 0)
            continue; // re-check the deadline: poll may wake a little early
        return got < 0 ? -1 : 1;
    }
}

std::optional<SendResult> Exchange::connectTo(const Fd& socket, const addrinfo& address) const
{
    if (m_route.kind == TovoRoute::Kind::tunnel) {
        const QByteArray name = m_route.interface.toLocal8Bit();
        if (::setsockopt(socket.fd, SOL_SOCKET, SO_BINDTODEVICE, name.constData(),
                         static_cast<socklen_t>(name.size())) != 0)
            return TovoWhy::network(errorText(errno));
    }
    if (::connect(socket.fd, address.ai_addr, address.ai_addrlen) != 0) {
        if (errno != EINPROGRESS && errno != EINTR)
            return TovoWhy::network(errorText(errno));
        const int ready = waitFor(socket.fd, POLLOUT);
        if (ready == 0)
            return TovoWhy::timeout(m_timeout);
        if (ready < 0)
            return TovoWhy::network(errorText(errno));
        int code = 0;
        socklen_t length = sizeof code;
        ::getsockopt(socket.fd, SOL_SOCKET, SO_ERROR, &code, &length);
        if (code != 0)
            return TovoWhy::network(errorText(code));
    }
    return std::nullopt;
}

std::optional<Endpoint> localEndpoint(int fd)
{
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&storage), &length) != 0)
        return std::nullopt;
    char text[INET6_ADDRSTRLEN] = {};
    if (storage.ss_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(&storage);
        ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
        return Endpoint{QString::fromLatin1(text), ntohs(in->sin_port)};
    }
    if (storage.ss_family == AF_INET6) {
        const auto* in = reinterpret_cast<const sockaddr_in6*>(&storage);
        ::inet_ntop(AF_INET6, &in->sin6_addr, text, sizeof text);
        return Endpoint{QString::fromLatin1(text), ntohs(in->sin6_port)};
    }
    return std::nullopt;
}

std::optional<SendResult> Exchange::sendAll(const Fd& socket, const QByteArray& bytes) const
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t sent = ::send(socket.fd, bytes.constData() + done,
                                    static_cast<size_t>(bytes.size() - done), MSG_NOSIGNAL);
        if (sent >= 0) {
            done += sent;
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return TovoWhy::network(errorText(errno));
        const int ready = waitFor(socket.fd, POLLOUT);
        if (ready == 0)
            return TovoWhy::timeout(m_timeout);
        if (ready < 0)
            return TovoWhy::network(errorText(errno));
    }
    return std::nullopt;
}

TovoWhy Exchange::parserFailure(const HTTPError& error)
{
    switch (error.kind) {
    case HTTPError::Kind::tooLarge:
        return TovoWhy::network(QStringLiteral("response larger than 25 MB"));
    case HTTPError::Kind::malformed:
        break;
    }
    return TovoWhy::network(QStringLiteral("unreadable answer: ") + error.written());
}

SendResult Exchange::receive(const Fd& socket, bool isHead) const
{
    constexpr size_t pieceSize = 65536;
    HTTPResponseParser parser(isHead);
    QByteArray piece(pieceSize, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::recv(socket.fd, piece.data(), pieceSize, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                return TovoWhy::network(errorText(errno));
            const int ready = waitFor(socket.fd, POLLIN);
            if (ready == 0)
                return TovoWhy::timeout(m_timeout);
            if (ready < 0)
                return TovoWhy::network(errorText(errno));
            continue;
        }
        const bool eof = got == 0;
        const HTTPResponseParser::Result result =
            eof ? parser.parse(true) : parser.feed(QByteArray(piece.constData(), got));
        if (const auto* response = std::get_if<HTTPResponse>(&result))
            return *response;
        if (const auto* error = std::get_if<HTTPError>(&result))
            return parserFailure(*error);
        if (eof)
            return parserFailure(HTTPError::malformed(
                QStringLiteral("connection closed before the response was complete")));
    }
}

SendResult Exchange::run(const HTTPRequest& request, const TovoBase& base)
{
    if (base.port == 0)
        return TovoWhy::network(QStringLiteral("bad port"));
    // a tunnel that went away after the proof: nothing may leave by another way
    if (m_route.kind == TovoRoute::Kind::tunnel && !RouteProof::interfaceUp(m_route.interface))
        return TovoWhy::tailscaleOff();
    const auto bytes = request.serialize(base.host, base.port);
    if (!bytes)
        return TovoWhy::network(QStringLiteral("request holds a line break or NUL — not sent"));

    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const int lookup = ::getaddrinfo(base.host.toUtf8().constData(),
                                     QByteArray::number(base.port).constData(), &hints, &found);
    if (lookup != 0 || !found)
        return TovoWhy::network(QString::fromUtf8(::gai_strerror(lookup)));
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, ::freeaddrinfo);

    const Fd socket(::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (socket.fd < 0)
        return TovoWhy::network(errorText(errno));
    if (auto failure = connectTo(socket, *found))
        return *failure;

    const auto local = localEndpoint(socket.fd);
    if (!NWTransport::localProves(local, m_route))
        return TovoWhy::routeNotProven(local ? local->text() : QStringLiteral("no local address"));

    if (auto failure = sendAll(socket, *bytes))
        return *failure;
    return receive(socket, request.method == QLatin1String("HEAD"));
}

} // namespace

QString Endpoint::text() const
{
    const QString shown =
        host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return shown + QLatin1Char(':') + QString::number(port);
}

bool NWTransport::localProves(const std::optional<Endpoint>& endpoint, const TovoRoute& route)
{
    if (!endpoint)
        return false;
    const QByteArray host = endpoint->host.toLatin1();
    in_addr v4{};
    in6_addr v6{};
    const bool isV4 = ::inet_pton(AF_INET, host.constData(), &v4) == 1;
    const bool isV6 = !isV4 && ::inet_pton(AF_INET6, host.constData(), &v6) == 1;
    switch (route.kind) {
    case TovoRoute::Kind::loopback:
        if (isV4)
            return (ntohl(v4.s_addr) >> 24) == 127;
        return isV6 && IN6_IS_ADDR_LOOPBACK(&v6);
    case TovoRoute::Kind::tunnel:
        return isV4 && RouteProof::inTailnet(ntohl(v4.s_addr));
    }
    return false;
}

NWTransport::NWTransport()
    : NWTransport(Wire())
{}

NWTransport::NWTransport(Wire wire)
    : m_wire(wire ? std::move(wire)
                  : Wire([](const HTTPRequest& request, const TovoBase& base,
                            const TovoRoute& route, double timeout, Deadline deadline) {
                        return exchange(request, base, route, timeout, deadline);
                    }))
{}

SendResult NWTransport::exchange(const HTTPRequest& request, const TovoBase& base,
                                 const TovoRoute& route, double timeout, Deadline deadline)
{
    return Exchange(route, timeout, deadline).run(request, base);
}

SendResult NWTransport::exchange(const HTTPRequest& request, const TovoBase& base,
                                 const TovoRoute& route, double timeout)
{
    return exchange(request, base, route, timeout, deadlineAfter(timeout));
}

QFuture<SendResult> NWTransport::send(const HTTPRequest& request, const TovoBase& base,
                                      const TovoRoute& route, double timeout)
{
    const Deadline deadline = deadlineAfter(timeout);
    return QtConcurrent::run(pool(), [wire = m_wire, request, base, route, timeout, deadline] {
        // every thread was held by slow calls and the wait used up the limit:
        // the caller gets the timeout, the server never sees the request
        if (Clock::now() >= deadline)
            return SendResult(TovoWhy::timeout(timeout));
        return wire(request, base, route, timeout, deadline);
    });
}

QThreadPool* NWTransport::pool()
{
    // Own threads: a blocking exchange of up to 100 s must not starve the
    // global pool that other work shares.
    static QThreadPool* const threads = [] {
        auto* created = new QThreadPool(QCoreApplication::instance());
        created->setMaxThreadCount(16);
        return created;
    }();
    return threads;
}
