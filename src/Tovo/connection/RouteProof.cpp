#include "Tovo/connection/RouteProof.h"

#include "base/Defaults.h"

#include <QThreadPool>
#include <QtConcurrent>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace RouteProof {

QList<IfAddr> systemInterfaces()
{
    QList<IfAddr> list;
    ifaddrs* head = nullptr;
    if (getifaddrs(&head) != 0)
        return list;
    for (const ifaddrs* entry = head; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        const auto* in = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        list.append(IfAddr{QString::fromLocal8Bit(entry->ifa_name), ntohl(in->sin_addr.s_addr)});
    }
    freeifaddrs(head);
    return list;
}

bool inTailnet(quint32 ipv4)
{
    return (ipv4 >> 22) == 0x191; // the top ten bits of 100.64.0.0
}

QStringList tunnelPrefixes()
{
    QStringList prefixes;
    if (const auto stored = Defaults::standard().array(QStringLiteral("tovo.tunnel.prefixes"))) {
        for (const QVariant& item : *stored) {
            if (item.typeId() == QMetaType::QString && !item.toString().isEmpty())
                prefixes.append(item.toString());
        }
    }
    if (prefixes.isEmpty())
        prefixes = {QStringLiteral("utun"), QStringLiteral("tailscale")};
    return prefixes;
}

std::optional<QString> tunnelName(const QList<IfAddr>& list, const QStringList& prefixes)
{
    for (const IfAddr& entry : list) {
        const bool named = std::any_of(prefixes.begin(), prefixes.end(), [&](const QString& p) {
            return entry.name.startsWith(p, Qt::CaseSensitive);
        });
        if (named && entry.ipv4 && inTailnet(*entry.ipv4))
            return entry.name;
    }
    return std::nullopt;
}

bool interfaceUp(const QString& name)
{
    const QByteArray raw = name.toLocal8Bit();
    if (raw.isEmpty() || raw.size() >= IFNAMSIZ || if_nametoindex(raw.constData()) == 0)
        return false;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    ifreq request{};
    std::memcpy(request.ifr_name, raw.constData(), raw.size());
    const bool up = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0 && (request.ifr_flags & IFF_UP);
    ::close(fd);
    return up;
}

} // namespace RouteProof

SystemRouteProver::SystemRouteProver(Interfaces interfaces, Lookup lookup)
    : m_interfaces(std::move(interfaces))
    , m_lookup(std::move(lookup))
{}

RouteResult SystemRouteProver::proveNow(const TovoBase& base, const QStringList& prefixes) const
{
    if (base.isLoopback)
        return TovoRoute::loopback();
    const auto name = RouteProof::tunnelName(m_interfaces(), prefixes);
    if (!name || !m_lookup(*name))
        return TovoWhy::tailscaleOff();
    return TovoRoute::tunnel(*name);
}

QFuture<RouteResult> SystemRouteProver::prove(const TovoBase& base)
{
    if (base.isLoopback)
        return QtFuture::makeReadyFuture(RouteResult(TovoRoute::loopback()));
    // settings are read here, on the caller's thread; the walk runs off it
    const QStringList prefixes = RouteProof::tunnelPrefixes();
    return QtConcurrent::run([interfaces = m_interfaces, lookup = m_lookup, base, prefixes] {
        return SystemRouteProver(interfaces, lookup).proveNow(base, prefixes);
    });
}
