#include "Desk/wifi/WifiAuto.h"

#include "Desk/wifi/WifiKeychain.h"
#include "base/Log.h"
#include "platform/dbus/WifiNetwork.h"

#include <QCoreApplication>

namespace WifiAutoRules {

std::optional<QString> kind(qint64 security)
{
    switch (security) {
    case 0:
    case 14:
    case 15:
        return QStringLiteral("nopass");
    case 1:
        return QStringLiteral("WEP");
    case 2:
    case 3:
    case 4:
    case 5:
    case 11:
    case 13:
        return QStringLiteral("WPA");
    default:
        return std::nullopt;
    }
}

} // namespace WifiAutoRules

WifiAuto& WifiAuto::shared()
{
    static WifiAuto* instance = new WifiAuto(WifiNetwork::createSystem(), WifiKeychain::shared(),
                                             QCoreApplication::instance());
    return *instance;
}

WifiAuto::WifiAuto(std::unique_ptr<WifiNetwork> network, WifiKeychain& keychain, QObject* parent)
    : QObject(parent)
    , m_network(std::move(network))
    , m_keychain(keychain)
{}

WifiAuto::~WifiAuto() = default;

std::optional<WifiAuto::Network> WifiAuto::current()
{
    const std::optional<WifiNetwork::Network> on = m_network->current();
    if (!on || on->ssid.isEmpty())
        return std::nullopt;
    return Network{on->ssid, WifiAutoRules::kind(on->security)};
}

void WifiAuto::readPassword(const QString& ssid, std::function<void(std::optional<QString>)> then)
{
    const std::optional<WifiNetwork::Network> on = m_network->current();
    if (!on || on->ssid != ssid) {
        logLine("[wifi]", QStringLiteral("system password: not read (not the network it is on)"));
        then(std::nullopt);
        return;
    }
    // the answer is handled here, so it still comes after the card was closed
    m_network->password(
        *on, this, [this, ssid, then = std::move(then)](std::optional<QString> password) {
            logLine("[wifi]", QStringLiteral("system password: ") +
                                  (password ? QStringLiteral("read") : QStringLiteral("not read")));
            if (password)
                m_keychain.write(*password, ssid);
            then(password);
        });
}
