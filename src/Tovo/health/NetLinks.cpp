#include "Tovo/health/NetLinks.h"

#include <array>
#include <utility>

QStringList NetLinks::names()
{
    return {QStringLiteral("Wi-Fi / Ethernet"), QStringLiteral("Internet"), QStringLiteral("DNS"),
            QStringLiteral("Tailscale"),        QStringLiteral("Server"),   QStringLiteral("Kesh")};
}

namespace LinkVerdict {

QString sentence(const NetLinks& links)
{
    const std::array<std::pair<std::optional<bool>, const char*>, 6> chain = {{
        {links.local, "No network: this computer is on no Wi-Fi and no cable."},
        {links.internet, "On the network, but nothing answers past the router: the internet is "
                         "down (or the router lost it)."},
        {links.dns, "The internet answers, but names don't resolve: DNS is broken."},
        {links.tailscale,
         "The internet works, but Tailscale is off: turn it on to reach the server."},
        {links.server, "Tailscale is on, but the server does not answer: is it switched on, or "
                       "is its power out?"},
        {links.kesh, "The server answers, but Kesh does not: the server needs a look."},
    }};
    bool allTrue = true;
    for (const auto& [verdict, failed] : chain) {
        if (verdict == false)
            return QString::fromUtf8(failed);
        allTrue = allTrue && verdict == true;
    }
    return allTrue ? QStringLiteral("Everything answers: network → internet → Tailscale → the "
                                    "server → Kesh.")
                   : QStringLiteral("Checking…");
}

} // namespace LinkVerdict
