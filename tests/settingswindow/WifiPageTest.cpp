// The guest Wi-Fi page against the NetworkManager fake on a private bus: the
// network this computer is on, read as the page comes on screen.
#include "settingswindow/WifiPage.h"

#include "Desk/wifi/WifiAuto.h"
#include "Desk/wifi/WifiKeychain.h"
#include "base/Defaults.h"
#include "fakes/FakeKeychain.h"
#include "fakes/NetworkManagerThread.h"
#include "platform/dbus/WifiNetwork.h"
#include "settingswindow/PageView.h"
#include "ui/SettingsKit.h"

#include <QDBusConnection>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

TEST(WifiPageNetwork, RowOneShowsTheAccessPointAndNotOnWifiOnACable)
{
    PrivateBusDaemon daemon;
    ASSERT_TRUE(daemon.start());
    NetworkManagerThread nm(daemon.address());
    ASSERT_TRUE(nm.ok());
    const QDBusConnection bus =
        QDBusConnection::connectToBus(daemon.address(), QStringLiteral("wifi-page"));
    ASSERT_TRUE(bus.isConnected());
    WifiKeychain keychain(std::make_shared<FakeKeychain>());
    WifiAuto wifi(WifiNetwork::createNetworkManager(bus), keychain);

    WifiPage page(PageView::face(SettingsPage::wifi), {.keychain = &keychain, .wifi = &wifi});
    const auto sub = [&page] {
        const QLabel* l = page.networkRow()->subLabel();
        return l->isHidden() ? QString() : l->text();
    };

    nm.setWifi(1, {.ssid = "Atelier"});
    page.arrive();
    EXPECT_EQ(page.networkName()->text(), QStringLiteral("Atelier"));
    EXPECT_EQ(sub(), QString());

    nm.setDevice(1, FakeNetworkManager::wifi, FakeNetworkManager::disconnected);
    nm.setDevice(2, FakeNetworkManager::ethernet, FakeNetworkManager::activated);
    EXPECT_EQ(page.networkName()->text(), QStringLiteral("Atelier")); // read only on arrival
    page.arrive();
    EXPECT_EQ(page.networkName()->text(), QStringLiteral("—"));
    EXPECT_EQ(sub(), QStringLiteral("Not on Wi-Fi."));
    QDBusConnection::disconnectFromBus(QStringLiteral("wifi-page"));
}

} // namespace
