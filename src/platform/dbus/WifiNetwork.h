#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

class QDBusConnection;

// The Wi-Fi network this computer is on and its stored password, from
// NetworkManager. Security is given in the platform's codes of the guest
// Wi-Fi rules (0 open … 15 OWE transition, `unknownSecurity` otherwise).
class WifiNetwork : public QObject
{
    Q_OBJECT
public:
    enum Security : int {
        open = 0,
        wep = 1,
        wpaPersonal = 2,
        wpa2Personal = 4,
        dynamicWEP = 6,
        wpa2Enterprise = 9,
        wpa3Personal = 11,
        wpa3Enterprise = 12,
        wpa3Transition = 13,
        owe = 14,
    };
    static constexpr int unknownSecurity = std::numeric_limits<int>::max();

    struct Network
    {
        QString ssid; // the access point's name as UTF-8; never empty
        int security = unknownSecurity;
        QString settings; // the active connection's settings object
        QString keyMgmt;  // its key management; empty for an open network
        quint32 wepIndex = 0;
        bool operator==(const Network&) const = default;
    };

    // What NetworkManager tells of a network's security.
    struct Facts
    {
        std::optional<QString> keyMgmt; // none: the connection has no security setting
        quint32 flags = 0;              // the access point's Flags (1: privacy)
        quint32 wpaFlags = 0;
        quint32 rsnFlags = 0;
    };
    // The one table from NetworkManager's words and flags to the codes.
    static int securityOf(const Facts& facts);

    // NetworkManager on the system bus; without it there is never a network.
    static std::unique_ptr<WifiNetwork> createSystem();
    // The same on a bus of the caller's choosing (a private bus in tests).
    static std::unique_ptr<WifiNetwork> createNetworkManager(const QDBusConnection& bus);

    // The network of the activated Wi-Fi device; none without one.
    virtual std::optional<Network> current() = 0;
    // Asks NetworkManager for the network's stored password. The desktop may
    // ask for an administrator's password first, so the answer can take
    // minutes; it comes on the GUI thread, none when nothing was given.
    virtual void password(const Network& network, QObject* context,
                          std::function<void(std::optional<QString>)> done) = 0;

protected:
    explicit WifiNetwork(QObject* parent = nullptr)
        : QObject(parent)
    {}
};
