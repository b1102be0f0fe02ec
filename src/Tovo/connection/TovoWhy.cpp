#include "Tovo/connection/TovoWhy.h"

#include <cmath>

QString TovoWhy::sentence() const
{
    switch (kind) {
    case Kind::routeNotProven:
        return QStringLiteral("The route to the server is not the Tailscale tunnel (") + text +
               QStringLiteral(") — nothing sent");
    case Kind::peerMismatch:
        return QStringLiteral("This is not the expected server: expected ") + text +
               QStringLiteral(", found ") + found + QStringLiteral(" — nothing sent");
    case Kind::timeout:
        // whole seconds, the fraction dropped: 2.9 reads 2
        return QStringLiteral("No answer from the server in ") +
               QString::number(static_cast<qint64>(std::trunc(seconds))) + QStringLiteral(" s");
    case Kind::network:
        return QStringLiteral("Cannot reach the server (") + text + QStringLiteral(")");
    case Kind::tailscaleOff:
        return QStringLiteral("Tailscale is off on this computer — not sending credentials");
    }
    return {};
}
