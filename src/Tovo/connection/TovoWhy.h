#pragma once

#include <QString>

// Why a server call did not happen or brought nothing usable back. Every
// caller shows it to the user as sentence().
struct TovoWhy
{
    enum class Kind { routeNotProven, peerMismatch, timeout, network, tailscaleOff };

    Kind kind = Kind::tailscaleOff;
    QString
        text; // routeNotProven: the local endpoint; network: what happened; peerMismatch: expected
    QString found;      // peerMismatch only
    double seconds = 0; // timeout only: the whole limit of the request

    static TovoWhy routeNotProven(const QString& endpoint)
    {
        return {Kind::routeNotProven, endpoint};
    }
    static TovoWhy peerMismatch(const QString& expected, const QString& found)
    {
        return {Kind::peerMismatch, expected, found};
    }
    static TovoWhy timeout(double seconds) { return {Kind::timeout, {}, {}, seconds}; }
    static TovoWhy network(const QString& text) { return {Kind::network, text}; }
    static TovoWhy tailscaleOff() { return {Kind::tailscaleOff}; }

    QString sentence() const;
    bool operator==(const TovoWhy&) const = default;
};
