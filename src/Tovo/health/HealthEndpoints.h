#pragma once

#include <QString>

#include <optional>

// The public ends the chain knocks on. The internet end is an IPv4 literal, so
// that no name lookup can stand between it and its verdict; the DNS end is a
// name. Unset, the link stays unjudged.
struct HealthEndpoint
{
    QString host;
    quint16 port = 0;
    bool operator==(const HealthEndpoint&) const = default;
};

namespace HealthEndpoints {
// "a.b.c.d:port", port required.
std::optional<HealthEndpoint> internet(const QString& value);
// "host:port", port required.
std::optional<HealthEndpoint> dns(const QString& value);

// "health.internet" and "health.dns", else the deployment's build defaults.
std::optional<HealthEndpoint> configuredInternet();
std::optional<HealthEndpoint> configuredDns();
} // namespace HealthEndpoints
