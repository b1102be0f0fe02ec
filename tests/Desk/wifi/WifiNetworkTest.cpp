// The guest Wi-Fi against a NetworkManager of the test's own on a private
// bus: the security of each kind of network, the secrets request and what the
// card then shows.
#include "platform/dbus/WifiNetwork.h"

#include "Desk/wifi/WifiAuto.h"
#include "Desk/wifi/WifiKeychain.h"
#include "Desk/wifi/WifiQRCard.h"
#include "Desk/wifi/WifiQRWindow.h"
#include "base/Defaults.h"
#include "fakes/FakeKeychain.h"
#include "fakes/FakeNetworkManager.h"
#include "fakes/NetworkManagerThread.h"
#include "support/Until.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using Wifi = FakeNetworkManager::Wifi;

// A private bus with the fake on it, and the feature's services on that bus.
class WifiRig : public testing::Test
{
protected:
    void SetUp() override
    {
        // a panel of its own: an earlier test's card, only deleted later,
        // would be the first one found in a panel kept across tests
        if (QWidget* earlier = WifiQRWindow::window()) {
            earlier->deleteLater();
            QCoreApplication::sendPostedEvents(earlier, QEvent::DeferredDelete);
        }
        ASSERT_FALSE(WifiQRWindow::window());
        ASSERT_TRUE(daemon.start());
        nm = std::make_unique<NetworkManagerThread>(daemon.address());
        ASSERT_TRUE(nm->ok());
        client = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(daemon.address(), QStringLiteral("wifi-client")));
        ASSERT_TRUE(client->isConnected());
        wifi = std::make_unique<WifiAuto>(WifiNetwork::createNetworkManager(*client), keychain);
        WifiQRWindow::services() = {
            .wifi = wifi.get(), .keychain = &keychain, .settings = settings.get()};
    }
    void TearDown() override
    {
        WifiQRWindow::services() = {};
        if (QWidget* w = WifiQRWindow::window())
            w->hide();
        QDBusConnection::disconnectFromBus(QStringLiteral("wifi-client"));
    }

    WifiQRCard* shownCard() const
    {
        QWidget* w = WifiQRWindow::window();
        return w && w->isVisible() ? w->findChild<WifiQRCard*>() : nullptr;
    }

    PrivateBusDaemon daemon;
    std::unique_ptr<NetworkManagerThread> nm;
    std::unique_ptr<QDBusConnection> client;
    std::shared_ptr<FakeKeychain> store = std::make_shared<FakeKeychain>();
    WifiKeychain keychain{store};
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    std::unique_ptr<WifiAuto> wifi;
};

// The card's "Get it from this computer" button.
QPushButton* button(WifiQRCard* card)
{
    for (QPushButton* b : card->findChildren<QPushButton*>())
        if (b->text() == QLatin1String("Get it from this computer"))
            return b;
    return nullptr;
}

constexpr quint32 kPrivacy = 0x1;
constexpr quint32 kPsk = 0x100 | 0x8 | 0x80;
constexpr quint32 kSae = 0x400 | 0x8 | 0x80;
constexpr quint32 kEap = 0x200 | 0x8 | 0x80;

TEST_F(WifiRig, EachKindOfNetworkGivesItsSecurityWord)
{
    struct Case
    {
        const char* name;
        Wifi network;
        int security;
        std::optional<QString> word;
    };
    const Case cases[] = {
        {"open", {.ssid = "Cafe"}, 0, "nopass"},
        {"static_wep", {.ssid = "Old", .flags = kPrivacy, .keyMgmt = "none"}, 1, "WEP"},
        {"dynamic_wep",
         {.ssid = "Lab", .flags = kPrivacy, .keyMgmt = "ieee8021x"},
         6,
         std::nullopt},
        {"wpa2_personal",
         {.ssid = "Home", .flags = kPrivacy, .rsnFlags = kPsk, .keyMgmt = "wpa-psk"},
         4,
         "WPA"},
        {"wpa_only",
         {.ssid = "Attic", .flags = kPrivacy, .wpaFlags = kPsk, .keyMgmt = "wpa-psk"},
         2,
         "WPA"},
        {"wpa3_personal",
         {.ssid = "New", .flags = kPrivacy, .rsnFlags = kSae, .keyMgmt = "sae"},
         11,
         "WPA"},
        {"wpa3_transition",
         {.ssid = "Mixed", .flags = kPrivacy, .rsnFlags = kSae | kPsk, .keyMgmt = "sae"},
         13,
         "WPA"},
        {"owe", {.ssid = "Enhanced", .rsnFlags = 0x800 | 0x8, .keyMgmt = "owe"}, 14, "nopass"},
        {"wpa2_enterprise",
         {.ssid = "Office", .flags = kPrivacy, .rsnFlags = kEap, .keyMgmt = "wpa-eap"},
         9,
         std::nullopt},
        {"wpa3_enterprise",
         {.ssid = "Bank", .flags = kPrivacy, .rsnFlags = 0x2000, .keyMgmt = "wpa-eap-suite-b-192"},
         12,
         std::nullopt},
        {"unknown_key_management",
         {.ssid = "Odd", .flags = kPrivacy, .keyMgmt = "wpa-none"},
         WifiNetwork::unknownSecurity,
         std::nullopt},
        {"protected_without_a_setting",
         {.ssid = "Odd", .flags = kPrivacy},
         WifiNetwork::unknownSecurity,
         std::nullopt},
    };
    const auto networkManager = WifiNetwork::createNetworkManager(*client);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nm->setWifi(1, c.network);
        const std::optional<WifiNetwork::Network> on = networkManager->current();
        ASSERT_TRUE(on);
        EXPECT_EQ(on->ssid, QString::fromUtf8(c.network.ssid));
        EXPECT_EQ(on->security, c.security);
        EXPECT_EQ(wifi->current(), (WifiAuto::Network{QString::fromUtf8(c.network.ssid), c.word}));
    }
}

TEST_F(WifiRig, NoActivatedWifiOrAnEmptyNameIsNoNetwork)
{
    EXPECT_FALSE(wifi->current());
    nm->setDevice(1, FakeNetworkManager::ethernet, FakeNetworkManager::activated);
    EXPECT_FALSE(wifi->current());
    nm->setWifi(2, {.ssid = ""});
    EXPECT_FALSE(wifi->current());
    nm->setWifi(2, {.ssid = "Café ☕"});
    EXPECT_EQ(wifi->current(), (WifiAuto::Network{QStringLiteral("Café ☕"), "nopass"}));
    nm->setDevice(2, FakeNetworkManager::wifi, FakeNetworkManager::disconnected);
    EXPECT_FALSE(wifi->current());
}

TEST_F(WifiRig, OpenCompanyAndPasswordNetworksChooseTheirCards)
{
    nm->setWifi(1, {.ssid = "Cafe"});
    EXPECT_EQ(WifiQRWindow::choose(false), WifiCard::code("Cafe", "WIFI:T:nopass;S:Cafe;;"));
    nm->setWifi(1, {.ssid = "Office", .flags = kPrivacy, .rsnFlags = kEap, .keyMgmt = "wpa-eap"});
    EXPECT_EQ(
        WifiQRWindow::choose(false),
        WifiCard::message("Office", "A company network (802.1X): there's no password to share."));
    nm->setWifi(1, {.ssid = "Home", .flags = kPrivacy, .rsnFlags = kPsk, .keyMgmt = "wpa-psk"});
    EXPECT_EQ(WifiQRWindow::choose(false), WifiCard::needPassword("Home"));
    keychain.write(QStringLiteral("pa:ss"), QStringLiteral("Home"));
    EXPECT_EQ(WifiQRWindow::choose(false), WifiCard::code("Home", "WIFI:T:WPA;S:Home;P:pa\\:ss;;"));
    EXPECT_TRUE(nm->secretsCalls().empty());
}

TEST_F(WifiRig, TheTypedNetworkWinsOnlyForSaveOrWithoutANetwork)
{
    settings->set(QStringLiteral("wifi.ssid"), QStringLiteral("Typed"));
    settings->set(QStringLiteral("wifi.security"), QStringLiteral("WEP"));
    keychain.write(QStringLiteral("tp"), QStringLiteral("Typed"));
    nm->setWifi(1, {.ssid = "Cafe"});
    EXPECT_EQ(WifiQRWindow::choose(false), WifiCard::code("Cafe", "WIFI:T:nopass;S:Cafe;;"));
    EXPECT_EQ(WifiQRWindow::choose(true), WifiCard::code("Typed", "WIFI:T:WEP;S:Typed;P:tp;;"));
    nm->setDevice(1, FakeNetworkManager::wifi, FakeNetworkManager::disconnected);
    EXPECT_EQ(WifiQRWindow::choose(false), WifiCard::code("Typed", "WIFI:T:WEP;S:Typed;P:tp;;"));
    settings->set(QStringLiteral("wifi.ssid"), QString());
    EXPECT_EQ(WifiQRWindow::choose(false), std::nullopt);
}

TEST_F(WifiRig, GetItFromThisComputerAsksNetworkManagerAndShowsTheCode)
{
    nm->setWifi(1, {.ssid = "Home",
                    .flags = kPrivacy,
                    .rsnFlags = kPsk,
                    .keyMgmt = "wpa-psk",
                    .secrets = {{"psk", "hunter2;"}},
                    .holdSecrets = true});
    WifiQRWindow::show(false);
    WifiQRCard* card = shownCard();
    ASSERT_TRUE(card);
    ASSERT_EQ(card->card(), WifiCard::needPassword("Home"));
    QPushButton* get = button(card);
    ASSERT_TRUE(get);
    get->click();
    ASSERT_TRUE(until([&] { return !nm->secretsCalls().empty(); }));
    EXPECT_TRUE(card->reading());
    EXPECT_EQ(get->text(), "Reading…");
    EXPECT_FALSE(get->isEnabled());
    const FakeNetworkManager::SecretsCall call = nm->secretsCalls().front();
    EXPECT_EQ(call.path, FakeNetworkManager::settingsPath(1));
    EXPECT_EQ(call.setting, "802-11-wireless-security");
    EXPECT_TRUE(call.interactive);

    nm->answerSecrets();
    ASSERT_TRUE(
        until([&] { return shownCard() && shownCard()->card().kind == WifiCard::Kind::code; }));
    EXPECT_EQ(shownCard()->card(), WifiCard::code("Home", "WIFI:T:WPA;S:Home;P:hunter2\\;;;"));
    EXPECT_EQ(store->stored.value({WifiKeychain::service, "Home"}).secret, "hunter2;");
}

TEST_F(WifiRig, ARefusedReadSaysSoAndLetsTheUserTryAgain)
{
    nm->setWifi(1, {.ssid = "Home", .flags = kPrivacy, .rsnFlags = kPsk, .keyMgmt = "wpa-psk"});
    WifiQRWindow::show(false);
    WifiQRCard* card = shownCard();
    ASSERT_TRUE(card);
    QPushButton* get = button(card);
    ASSERT_TRUE(get);
    get->click();
    ASSERT_TRUE(until([&] { return card->failed(); }));
    EXPECT_FALSE(card->reading());
    EXPECT_TRUE(get->isEnabled());
    EXPECT_EQ(shownCard(), card);
    EXPECT_TRUE(store->stored.isEmpty());
}

TEST(WifiKeychain, KeepsPasswordsPerExactNameAndForgetsEmptyOnes)
{
    const auto store = std::make_shared<FakeKeychain>();
    WifiKeychain keychain(store);
    EXPECT_EQ(keychain.write("one", "Home"), 0);
    EXPECT_EQ(keychain.write("two", "home "), 0);
    EXPECT_EQ(keychain.read("Home"), "one");
    EXPECT_EQ(keychain.read("home "), "two");
    EXPECT_EQ(store->stored.value({WifiKeychain::service, "Home"}).secret, "one");
    EXPECT_EQ(keychain.write("", "Home"), 0);
    EXPECT_FALSE(store->stored.contains({WifiKeychain::service, "Home"}));
    EXPECT_EQ(keychain.read("Home"), "");

    // a failed write keeps the password for the run
    store->storeAnswer = {Keychain::failed, "no"};
    EXPECT_EQ(keychain.write("three", "Attic"), Keychain::failed);
    EXPECT_EQ(keychain.read("Attic"), "three");
    // a fresh memo reads from the keyring only
    WifiKeychain fresh(store);
    EXPECT_EQ(fresh.read("Attic"), "");
    EXPECT_EQ(fresh.read("home "), "two");
}

} // namespace
