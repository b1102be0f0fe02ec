#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class WifiKeychain;
class WifiNetwork;

// The word a network's security gives the "WIFI:" text's T field.
namespace WifiAutoRules {
// "nopass" for open and OWE networks, "WEP", "WPA" for the personal kinds;
// none for company networks, dynamic WEP and any other code.
std::optional<QString> kind(qint64 security);
} // namespace WifiAutoRules

// The Wi-Fi network this computer is on, and the one-time read of its
// password from the system's network settings. Linux names the network to
// any app, so there is no permission to wait for.
class WifiAuto : public QObject
{
    Q_OBJECT
public:
    struct Network
    {
        QString ssid;                // never empty
        std::optional<QString> kind; // none: a company network or an unknown security
        bool operator==(const Network&) const = default;
    };

    static WifiAuto& shared();
    WifiAuto(std::unique_ptr<WifiNetwork> network, WifiKeychain& keychain,
             QObject* parent = nullptr);
    ~WifiAuto() override;

    std::optional<Network> current();
    // Asks the system for the password of `ssid` (the network the computer is
    // on), which may first ask for an administrator; a password that comes is
    // kept in the app's own item before `then` hears it on the GUI thread.
    void readPassword(const QString& ssid, std::function<void(std::optional<QString>)> then);

private:
    std::unique_ptr<WifiNetwork> m_network;
    WifiKeychain& m_keychain;
};
