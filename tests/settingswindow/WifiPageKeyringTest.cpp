// The guest Wi-Fi page's password in a real Secret Service (a gnome-keyring of
// the test's own, through wifi-keyring-test, which then looks for the typed
// password in every other file of the run and in its log).
#include "Desk/wifi/WifiAuto.h"
#include "Desk/wifi/WifiKeychain.h"
#include "base/Defaults.h"
#include "platform/dbus/WifiNetwork.h"
#include "platform/modules/Keychain.h"
#include "settingswindow/PageView.h"
#include "settingswindow/WifiPage.h"
#include "ui/SettingsKit.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using Kind = Keychain::Lookup::Kind;

// The password the wrapper made up for this run.
QString secret()
{
    return qEnvironmentVariable("WIFI_PAGE_SECRET");
}

class NoWifi final : public WifiNetwork
{
public:
    std::optional<Network> current() override { return std::nullopt; }
    void password(const Network&, QObject*,
                  std::function<void(std::optional<QString>)> done) override
    {
        done(std::nullopt);
    }
};

struct Shown
{
    bool typed = false;
    std::optional<QString> handed;
};

struct PageRig
{
    WifiKeychain keychain{Keychain::createSystem()};
    WifiAuto wifi{std::make_unique<NoWifi>(), keychain};
    std::vector<Shown> shown;
    WifiPage page{PageView::face(SettingsPage::wifi),
                  {.keychain = &keychain,
                   .wifi = &wifi,
                   .showCode = [this](bool typed, const std::optional<QString>& handed) {
                       shown.push_back({typed, handed});
                   }}};

    PageRig()
    {
        Defaults::standard().set(QStringLiteral("wifi.ssid"), QStringLiteral("Guest room"));
    }

    void save(const QString& password)
    {
        page.passwordField()->setText(password);
        page.save();
    }
};

Keychain::Lookup stored()
{
    return Keychain::createSystem()->lookup(WifiKeychain::service, QStringLiteral("Guest room"));
}

TEST(WifiPageKeyring, ASavedPasswordIsInTheKeyringAndAnEmptyOneRemovesIt)
{
    ASSERT_FALSE(secret().isEmpty());
    {
        PageRig rig;
        rig.save(secret());
        const Keychain::Lookup found = stored();
        ASSERT_EQ(found.kind, Kind::found);
        EXPECT_EQ(QString::fromUtf8(found.secret), secret());
        EXPECT_TRUE(rig.page.problem()->isHidden());
        ASSERT_EQ(rig.shown.size(), 1u);
        EXPECT_TRUE(rig.shown[0].typed);
        EXPECT_FALSE(rig.shown[0].handed); // the code reads it from the keyring
    }
    {
        PageRig rig; // a new page finds it as it comes on screen
        rig.page.arrive();
        EXPECT_EQ(rig.page.passwordField()->text(), secret());
        rig.save(QString());
        EXPECT_EQ(stored().kind, Kind::missing);
        ASSERT_EQ(rig.shown.size(), 1u);
        EXPECT_TRUE(rig.shown[0].typed);
    }
}

// Runs in a keyring of its own: nothing unlocks it again without a person.
TEST(WifiPageKeyringLocked, SavingWritesNothingSaysSoAndHandsTheCodeThePassword)
{
    QDBusMessage m = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"));
    m << QVariant::fromValue(QList<QDBusObjectPath>{
        QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/aliases/default"))});
    ASSERT_EQ(QDBusConnection::sessionBus().call(m).type(), QDBusMessage::ReplyMessage);

    PageRig rig;
    rig.save(secret());
    EXPECT_FALSE(rig.page.problem()->isHidden());
    EXPECT_EQ(rig.page.problem()->text(),
              QStringLiteral("Nothing was saved: the keyring didn't answer."));
    ASSERT_EQ(rig.shown.size(), 1u);
    EXPECT_TRUE(rig.shown[0].typed);
    EXPECT_EQ(rig.shown[0].handed, secret());
    EXPECT_NE(stored().kind, Kind::found);
}

} // namespace
