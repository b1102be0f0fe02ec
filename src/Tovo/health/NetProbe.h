#pragma once

#include <QDeadlineTimer>
#include <QFuture>
#include <QString>

#include <sys/socket.h>

#include <functional>
#include <optional>
#include <vector>

// The probes of the health chain: each answers true or false within its
// deadline, name lookup included, and never blocks the GUI thread.
namespace NetProbe {

using Addresses = std::vector<sockaddr_storage>;
// Addresses of host and port, or none once the deadline has passed.
using Resolver =
    std::function<std::optional<Addresses>(const QString& host, quint16 port, QDeadlineTimer)>;

// getaddrinfo on a thread of its own, abandoned at the deadline.
std::optional<Addresses> systemResolve(const QString& host, quint16 port, QDeadlineTimer deadline);

// Blocks: true when a TCP connection is ready before the deadline.
bool connect(const QString& host, quint16 port, double timeout, const Resolver& resolve = {});

// The same on a pool thread; the future finishes on `context`'s thread.
QFuture<bool> tcp(const QString& host, quint16 port, double timeout, QObject* context,
                  const Resolver& resolve = {});

// Some interface holds an IPv4 address in 100.64.0.0/10.
bool tailscaleUp();
bool inTailscaleRange(quint32 ipv4); // host order

} // namespace NetProbe
