#pragma once

#include <QString>

// What the guest Wi-Fi card shows.
struct WifiCard
{
    enum class Kind {
        code,         // a QR code of `payload` for network `ssid`
        needPassword, // the network is known, its password is not
        message,      // no code can be made; `text` says why
    };
    Kind kind = Kind::message;
    QString ssid;
    QString payload; // code only
    QString text;    // message only

    static WifiCard code(const QString& ssid, const QString& payload)
    {
        return {Kind::code, ssid, payload, {}};
    }
    static WifiCard needPassword(const QString& ssid) { return {Kind::needPassword, ssid, {}, {}}; }
    static WifiCard message(const QString& ssid, const QString& text)
    {
        return {Kind::message, ssid, {}, text};
    }

    bool operator==(const WifiCard&) const = default;
};
