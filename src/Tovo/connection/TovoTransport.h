#pragma once

#include "Tovo/connection/HTTPMessage.h"
#include "Tovo/connection/RouteProof.h"
#include "Tovo/connection/TovoBase.h"
#include "Tovo/connection/TovoWhy.h"

#include <QFuture>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <variant>

class QThreadPool;

using SendResult = std::variant<HTTPResponse, TovoWhy>;

// Carries one request over a proven route and brings back one answer; every
// outcome, failures included, is a value.
class TovoTransport
{
public:
    virtual ~TovoTransport() = default;
    virtual QFuture<SendResult> send(const HTTPRequest& request, const TovoBase& base,
                                     const TovoRoute& route, double timeout) = 0;

protected:
    TovoTransport() = default;
};

// A connection's own address and port.
struct Endpoint
{
    QString host; // dotted IPv4 or IPv6 without brackets
    quint16 port = 0;

    QString text() const; // "100.101.2.3:5000", "[::1]:5000"
};

// The production transport: one fresh TCP connection per request over POSIX
// sockets, pinned to the tunnel's interface, "Connection: close", nothing pooled.
class NWTransport final : public TovoTransport
{
public:
    using Deadline = std::chrono::steady_clock::time_point;
    // What a worker thread runs for one request: exchange() itself, or a test's stand-in.
    using Wire = std::function<SendResult(const HTTPRequest&, const TovoBase&, const TovoRoute&,
                                          double timeout, Deadline deadline)>;

    NWTransport();
    explicit NWTransport(Wire wire);

    // Queues the exchange on the transport's own threads; the future finishes
    // there. The limit counts from this call: a request that waited for a free
    // thread past it is answered with the timeout and never sent.
    QFuture<SendResult> send(const HTTPRequest& request, const TovoBase& base,
                             const TovoRoute& route, double timeout) override;

    // The whole exchange, blocking until the deadline at most: connecting,
    // sending and receiving share the one limit of timeout seconds.
    static SendResult exchange(const HTTPRequest& request, const TovoBase& base,
                               const TovoRoute& route, double timeout, Deadline deadline);
    // The same with the limit counted from now.
    static SendResult exchange(const HTTPRequest& request, const TovoBase& base,
                               const TovoRoute& route, double timeout);
    // Whether the connection's local address proves the route: a loopback
    // address for loopback, an address in 100.64.0.0/10 for the tunnel.
    static bool localProves(const std::optional<Endpoint>& endpoint, const TovoRoute& route);

private:
    static QThreadPool* pool();

    Wire m_wire; // carries a request once a worker takes it
};
