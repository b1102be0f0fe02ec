// The phone link's items in a real Secret Service: a gnome-keyring of the
// test's own in a private session (scripts/keyring-run through tests/e2e/keyring-test).
#include "Desk/phone/PhoneKeychain.h"
#include "Desk/phone/PhoneLink.h"
#include "Desk/phone/WebPush.h"
#include "PushReceiver.h"
#include "base/Defaults.h"
#include "fakes/FakeHttpClient.h"
#include "fakes/FakeIdleTime.h"
#include "fakes/FakeWorkQueue.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

using Kind = Keychain::Lookup::Kind;

const QString kSecrets = QStringLiteral("org.freedesktop.secrets");
const QString kSecretPath = QStringLiteral("/org/freedesktop/secrets");
const QString kSecretService = QStringLiteral("org.freedesktop.Secret.Service");

// A link on the real keyring, a scripted pairing site and push service.
struct KeyringRig
{
    FakeHttpClient http;
    FakeWorkQueue queue;
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    PushReceiver browser;

    KeyringRig()
    {
        http.answer = [this](const HttpClient::Request& r) -> std::optional<HttpReply> {
            if (r.url.path() != QLatin1String("/api/pair"))
                return FakeHttpClient::status(201);
            if (r.method == "POST")
                return FakeHttpClient::status(200);
            const QJsonObject keys{{"p256dh", WebPush::base64url(browser.publicPoint())},
                                   {"auth", WebPush::base64url(browser.auth())}};
            const QJsonObject o{
                {"sub", QJsonObject{{"endpoint", "https://fcm.googleapis.com/fcm/send/k"},
                                    {"keys", keys}}},
                {"device", "Keyring phone"}};
            return FakeHttpClient::status(200, QJsonDocument(o).toJson());
        };
    }

    std::unique_ptr<PhoneLink> link()
    {
        return std::make_unique<PhoneLink>(PhoneLink::Services{
            .keychain = Keychain::createSystem(),
            .http = &http,
            .idle = std::make_shared<FakeIdleTime>(),
            .settings = settings.get(),
            .queue = &queue,
            .site = QStringLiteral("https://ombry.test"),
        });
    }

    // The k= of the last push: the VAPID public key that signed it.
    QByteArray lastKey() const
    {
        return FakeHttpClient::header(http.sent.back().request, "Authorization").split('=').back();
    }
};

Keychain::Lookup lookup(const QString& account)
{
    const auto keychain = Keychain::createSystem();
    return keychain->lookup(PhoneKeychain::service, account);
}

// Items with these attributes, locked or not, as the Secret Service lists them.
int itemsNamed(const QString& account)
{
    qDBusRegisterMetaType<QMap<QString, QString>>();
    QDBusMessage m = QDBusMessage::createMethodCall(kSecrets, kSecretPath, kSecretService,
                                                    QStringLiteral("SearchItems"));
    QMap<QString, QString> attributes{{"service", PhoneKeychain::service}, {"account", account}};
    m << QVariant::fromValue(attributes);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(m);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
        return -1;
    int n = 0;
    for (const QVariant& list : reply.arguments())
        n += int(qdbus_cast<QList<QDBusObjectPath>>(list).size());
    return n;
}

TEST(SecretServiceKeychain, LooksUpOneAccountAndRemovesOnlyIt)
{
    const auto keychain = Keychain::createSystem();
    ASSERT_TRUE(keychain->available());
    const QString service = QStringLiteral("com.pendrel.tamrish.test");
    EXPECT_EQ(keychain->lookup(service, "one").kind, Kind::missing);
    ASSERT_TRUE(keychain->store(service, "one", "t", "first").isOk());
    ASSERT_TRUE(keychain->store(service, "two", "t", "second").isOk());
    ASSERT_TRUE(keychain->store(service, "one", "t", "again").isOk());
    EXPECT_EQ(keychain->lookup(service, "one"), (Keychain::Lookup{Kind::found, "again"}));
    EXPECT_TRUE(keychain->removeItem(service, "one").isOk());
    EXPECT_EQ(keychain->lookup(service, "one").kind, Kind::missing);
    EXPECT_EQ(keychain->lookup(service, "two"), (Keychain::Lookup{Kind::found, "second"}));
    EXPECT_TRUE(keychain->removeItem(service, "nobody").isOk());
}

TEST(PhoneKeyring, ThePhoneAndTheKeySurviveANewLinkAndForgetKeepsTheKey)
{
    KeyringRig rig;
    std::unique_ptr<PhoneLink> first = rig.link();
    first->startPairing();
    rig.queue.advance(2);
    ASSERT_TRUE(first->sub());
    const QByteArray key = rig.lastKey();
    first.reset();

    std::unique_ptr<PhoneLink> again = rig.link();
    ASSERT_TRUE(again->sub());
    EXPECT_EQ(again->sub()->device, "Keyring phone");
    again->send("t", "b", "test");
    EXPECT_EQ(rig.lastKey(), key);

    again->forget();
    EXPECT_EQ(lookup(PhoneKeychain::subscription).kind, Kind::missing);
    EXPECT_EQ(lookup(PhoneKeychain::vapid).kind, Kind::found);
    std::unique_ptr<PhoneLink> later = rig.link();
    EXPECT_FALSE(later->sub());
    later->startPairing();
    EXPECT_TRUE(later->pairing().url.endsWith("&k=" + QString::fromLatin1(key)));
}

// Runs in a keyring of its own: nothing unlocks it again without a person.
TEST(PhoneKeyringLocked, ALockedKeyringIsUnreadableAndNoSecondKeyIsMade)
{
    const auto keychain = Keychain::createSystem();
    const PhoneLink::Sub sub{"https://fcm.googleapis.com/fcm/send/l", "p", "a", "Locked phone"};
    ASSERT_TRUE(keychain
                    ->store(PhoneKeychain::service, PhoneKeychain::subscription,
                            PhoneKeychain::label, sub.toJson())
                    .isOk());
    ASSERT_EQ(itemsNamed(PhoneKeychain::vapid), 0);

    QDBusMessage m = QDBusMessage::createMethodCall(kSecrets, kSecretPath, kSecretService,
                                                    QStringLiteral("Lock"));
    m << QVariant::fromValue(QList<QDBusObjectPath>{
        QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/aliases/default"))});
    ASSERT_EQ(QDBusConnection::sessionBus().call(m).type(), QDBusMessage::ReplyMessage);

    EXPECT_EQ(lookup(PhoneKeychain::subscription).kind, Kind::unreadable);
    EXPECT_EQ(lookup(PhoneKeychain::vapid).kind, Kind::unreadable);
    KeyringRig rig;
    std::unique_ptr<PhoneLink> link = rig.link();
    EXPECT_FALSE(link->sub());
    link->startPairing();
    EXPECT_EQ(link->pairing(),
              PhoneLink::Pairing::failed("The keychain didn't answer. Try again."));
    EXPECT_TRUE(rig.http.sent.empty());
    EXPECT_EQ(itemsNamed(PhoneKeychain::vapid), 0);
    EXPECT_EQ(itemsNamed(PhoneKeychain::subscription), 1);
}

} // namespace
