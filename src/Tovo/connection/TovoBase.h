#pragma once

#include <QString>

#include <optional>

// Where the Kesh server is: the deployment's tunnel address, or a test server
// on this machine chosen with NOTCH_TOVO_BASE.
struct TovoBase
{
    QString host; // IPv4, IPv6 without brackets, or a name
    quint16 port = 80;
    bool isLoopback = false; // only a base accepted by loopback()

    // An http URL to localhost, 127.0.0.1 or ::1; anything else gives nothing.
    static std::optional<TovoBase> loopback(const QString& text);
    // The deployment's server inside the tailnet (settings "tovo.server.address",
    // "tovo.server.port"), never loopback.
    static TovoBase production();
    // The override when loopback() accepts it, else production(), silently.
    static TovoBase chosen(const std::optional<QString>& override);
    // chosen() over the environment's NOTCH_TOVO_BASE.
    static TovoBase fromEnvironment();
    // The first label of the server node's tailnet name (setting "tovo.server.label").
    static QString hostLabel();

    // The host alone, or "host:port — local test server" for a loopback base.
    QString label() const;
    // The keychain service of the session kept for this base: a test server
    // never reads or overwrites the real server's session.
    QString vaultService() const;

    bool operator==(const TovoBase&) const = default;
};
