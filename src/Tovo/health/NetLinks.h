#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The road from this computer to the Kesh server, in chain order. An unset
// verdict is a link not judged: not probed yet, or behind a failed one.
struct NetLinks
{
    std::optional<bool> local; // Wi-Fi or wired Ethernet
    std::optional<bool> internet;
    std::optional<bool> dns;
    std::optional<bool> tailscale;
    std::optional<bool> server;
    std::optional<bool> kesh;

    static QStringList names();
    bool operator==(const NetLinks&) const = default;
};

namespace LinkVerdict {
// The sentence of the first failed link; unjudged links are skipped.
QString sentence(const NetLinks& links);
} // namespace LinkVerdict
