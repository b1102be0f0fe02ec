#pragma once

#include "Tovo/connection/TovoBase.h"
#include "Tovo/connection/TovoWhy.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>

// One IPv4 address of one network interface.
struct IfAddr
{
    QString name;                // as the system reports it: "lo", "eth0", "tailscale0"
    std::optional<quint32> ipv4; // host order: 100.64.0.0 is 0x64400000

    bool operator==(const IfAddr&) const = default;
};

// A proven way out: the tunnel's interface, or a test server on this machine.
struct TovoRoute
{
    enum class Kind { tunnel, loopback };

    Kind kind = Kind::loopback;
    QString interface; // tunnel only: the interface the connection is pinned to

    static TovoRoute tunnel(const QString& name) { return {Kind::tunnel, name}; }
    static TovoRoute loopback() { return {Kind::loopback, {}}; }
    bool operator==(const TovoRoute&) const = default;
};

using RouteResult = std::variant<TovoRoute, TovoWhy>;

// Asked before every server call; a failure means nothing is built.
class RouteProving
{
public:
    virtual ~RouteProving() = default;
    virtual QFuture<RouteResult> prove(const TovoBase& base) = 0;

protected:
    RouteProving() = default;
};

namespace RouteProof {

// Every IPv4 entry of getifaddrs, in its order; empty when it cannot be read.
QList<IfAddr> systemInterfaces();
// Whether the address lies in 100.64.0.0/10, the tailnet's range.
bool inTailnet(quint32 ipv4);
// The tunnel interface names begin with one of these (setting "tovo.tunnel.prefixes",
// default utun and tailscale).
QStringList tunnelPrefixes();
// The first entry whose name has a tunnel prefix and whose address is in the tailnet.
std::optional<QString> tunnelName(const QList<IfAddr>& list,
                                  const QStringList& prefixes = tunnelPrefixes());
// Whether the named interface exists and is up right now.
bool interfaceUp(const QString& name);

} // namespace RouteProof

// Proves a route from the system's interfaces (or a fixed list in tests).
class SystemRouteProver final : public RouteProving
{
public:
    using Interfaces = std::function<QList<IfAddr>()>;  // callable from any thread
    using Lookup = std::function<bool(const QString&)>; // is the interface up

    explicit SystemRouteProver(Interfaces interfaces = RouteProof::systemInterfaces,
                               Lookup lookup = RouteProof::interfaceUp);

    QFuture<RouteResult> prove(const TovoBase& base) override;
    // The same proof, blocking; runs on any thread.
    RouteResult proveNow(const TovoBase& base, const QStringList& prefixes) const;

private:
    Interfaces m_interfaces;
    Lookup m_lookup;
};
