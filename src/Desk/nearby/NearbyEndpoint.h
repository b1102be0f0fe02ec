#pragma once

#include <QHostAddress>

// Where another computer's nearby service listens. A link-local IPv6 address
// carries its interface as scope.
struct NearbyEndpoint
{
    QHostAddress address;
    quint16 port = 0;
    bool operator==(const NearbyEndpoint&) const = default;
};
