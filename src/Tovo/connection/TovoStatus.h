#pragma once

#include <QString>

// How the connection to the Kesh server stands, in one value.
struct TovoStatus
{
    enum class Kind {
        unreachable,
        refused,
        notChecked,
        checking,
        signedOut,
        signedIn,
        revoked,
        expired,
        olderServer
    };

    Kind kind = Kind::notChecked;
    QString text; // unreachable and refused only

    static TovoStatus unreachable(const QString& text) { return {Kind::unreachable, text}; }
    static TovoStatus refused(const QString& text) { return {Kind::refused, text}; }
    static TovoStatus notChecked() { return {Kind::notChecked}; }
    static TovoStatus checking() { return {Kind::checking}; }
    static TovoStatus signedOut() { return {Kind::signedOut}; }
    static TovoStatus signedIn() { return {Kind::signedIn}; }
    static TovoStatus revoked() { return {Kind::revoked}; }
    static TovoStatus expired() { return {Kind::expired}; }
    static TovoStatus olderServer() { return {Kind::olderServer}; }

    // What every Tovo feature shows for it.
    QString sentence() const;
    bool operator==(const TovoStatus&) const = default;
};

// Whether the Tovo platform features run at all: the setting "tovo.on", read
// once per process, true only when it holds a real Bool true.
class Defaults;

namespace TovoSwitch {
bool on();
// The switch as these settings give it.
bool read(const Defaults& settings);
} // namespace TovoSwitch
