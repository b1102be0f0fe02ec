// The phone link on fakes: the keyring in memory, a scripted network, the
// idle time and the clock the test sets; every push is opened again by a
// browser's side of the test's own.
#include "Desk/phone/PhoneLink.h"

#include "Desk/phone/PhoneKeychain.h"
#include "Desk/phone/PhonePushRules.h"
#include "Desk/phone/WebPush.h"
#include "PushReceiver.h"
#include "base/Defaults.h"
#include "fakes/FakeHttpClient.h"
#include "fakes/FakeIdleTime.h"
#include "fakes/FakeKeychain.h"
#include "fakes/FakeWorkQueue.h"
#include "platform/modules/Crypto.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

const QString kEndpoint = QStringLiteral("https://fcm.googleapis.com/fcm/send/abc:def");
const QString kSite = QStringLiteral("https://ombry.test");
const QString kGone =
    QStringLiteral("Your phone no longer takes Ombry's notifications. Pair it again.");

struct LinkRig
{
    std::shared_ptr<FakeKeychain> keychain = std::make_shared<FakeKeychain>();
    std::shared_ptr<FakeIdleTime> idle = std::make_shared<FakeIdleTime>();
    FakeHttpClient http;
    FakeWorkQueue queue;
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    PushReceiver browser;
    std::unique_ptr<PhoneLink> link;

    PhoneLink& make()
    {
        link = std::make_unique<PhoneLink>(PhoneLink::Services{
            .keychain = keychain,
            .http = &http,
            .idle = idle,
            .settings = settings.get(),
            .queue = &queue,
            .now =
                [this] {
                    return QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC)
                        .addMSecs(qint64(queue.now * 1000));
                },
            .site = kSite,
        });
        return *link;
    }

    PhoneLink::Sub sub(const QString& endpoint = kEndpoint) const
    {
        return {endpoint, WebPush::base64url(browser.publicPoint()),
                WebPush::base64url(browser.auth()), QStringLiteral("Pixel")};
    }
    void keep(const PhoneLink::Sub& s)
    {
        keychain->stored.insert({PhoneKeychain::service, PhoneKeychain::subscription},
                                KeychainItem{PhoneKeychain::subscription, s.toJson(), 1});
    }
    bool stored(const QString& account) const
    {
        return keychain->stored.contains({PhoneKeychain::service, account});
    }
    PhoneLink& paired()
    {
        keep(sub());
        return make();
    }

    // What the last push carried, opened as the phone opens it.
    QJsonObject lastMessage() const
    {
        const std::optional<QByteArray> plain = browser.open(http.sent.back().request.body);
        return plain ? QJsonDocument::fromJson(*plain).object() : QJsonObject();
    }
};

std::optional<bool> sendNow(PhoneLink& link)
{
    std::optional<bool> result;
    link.send(QStringLiteral("Timer"), QStringLiteral("Tea is ready"), QStringLiteral("timer"),
              [&](bool ok) { result = ok; });
    return result;
}

TEST(PhoneLink, APushCarriesTheFiveHeadersAndABodyThePhoneOpens)
{
    LinkRig rig;
    PhoneLink& link = rig.paired();
    rig.http.answer = [](const auto&) { return FakeHttpClient::status(201); };
    ASSERT_EQ(sendNow(link), true);
    ASSERT_EQ(rig.http.sent.size(), 1u);
    const HttpClient::Request& r = rig.http.sent.back().request;
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.url, QUrl(kEndpoint));
    EXPECT_EQ(r.timeout, 20);
    EXPECT_EQ(FakeHttpClient::header(r, "Content-Encoding"), "aes128gcm");
    EXPECT_EQ(FakeHttpClient::header(r, "Content-Type"), "application/octet-stream");
    EXPECT_EQ(FakeHttpClient::header(r, "TTL"), "3600");
    EXPECT_EQ(FakeHttpClient::header(r, "Urgency"), "high");

    // vapid t=<token>, k=<the key that signed it>, for the push service's origin
    const QString auth = QString::fromLatin1(FakeHttpClient::header(r, "Authorization"));
    ASSERT_TRUE(auth.startsWith("vapid t=")) << auth.toStdString();
    const QStringList tk = auth.mid(8).split(QStringLiteral(", k="));
    ASSERT_EQ(tk.size(), 2);
    const QStringList parts = tk[0].split(u'.');
    ASSERT_EQ(parts.size(), 3);
    EXPECT_TRUE(Crypto::es256Verify(*WebPush::fromBase64url(tk[1]),
                                    (parts[0] + u'.' + parts[1]).toLatin1(),
                                    *WebPush::fromBase64url(parts[2])));
    const QJsonObject claims = QJsonDocument::fromJson(*WebPush::fromBase64url(parts[1])).object();
    EXPECT_EQ(claims.value("aud").toString(), "https://fcm.googleapis.com");
    EXPECT_EQ(claims.value("sub").toString(), kSite);
    EXPECT_EQ(claims.value("exp").toInteger(), 1'800'000'000 + 1800);

    const QJsonObject message = rig.lastMessage();
    EXPECT_EQ(message.value("title").toString(), "Timer");
    EXPECT_EQ(message.value("body").toString(), "Tea is ready");
    EXPECT_EQ(message.value("tag").toString(), "timer");
    EXPECT_EQ(message.value("at").toInteger(), 1'800'000'000'000);
    EXPECT_EQ(r.body.size(), PhonePushRules::payload("Timer", "Tea is ready", "timer",
                                                     QDateTime::fromSecsSinceEpoch(1'800'000'000))
                                     .size() +
                                 103);

    // a second push has its own key and salt
    ASSERT_EQ(sendNow(link), true);
    const QByteArray first = rig.http.sent[0].request.body;
    const QByteArray second = rig.http.sent[1].request.body;
    EXPECT_NE(first.left(16), second.left(16));
    EXPECT_NE(first.mid(21, 65), second.mid(21, 65));
}

TEST(PhoneLink, ThePushServicesAnswersBecomeTheFooter)
{
    struct Case
    {
        const char* name;
        HttpReply reply;
        bool ok;
        QString last; // a prefix
        bool keepsPhone;
    };
    const Case cases[] = {
        {"accepted_201", FakeHttpClient::status(201), true, "Sent at ", true},
        {"gone_410", FakeHttpClient::status(410), false, kGone, false},
        {"gone_404", FakeHttpClient::status(404), false, kGone, false},
        {"refused_401", FakeHttpClient::status(401), false, kGone, false},
        {"refused_403", FakeHttpClient::status(403), false, kGone, false},
        {"server_500", FakeHttpClient::status(500), false, "Your phone's push service said 500.",
         true},
        {"too_many_429", FakeHttpClient::status(429), false, "Your phone's push service said 429.",
         true},
        {"no_network", FakeHttpClient::transportError(), false, "Not sent: Network unreachable",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkRig rig;
        PhoneLink& link = rig.paired();
        rig.http.answer = [&](const auto&) { return c.reply; };
        EXPECT_EQ(sendNow(link), c.ok);
        ASSERT_TRUE(link.last());
        EXPECT_TRUE(link.last()->startsWith(c.last)) << link.last()->toStdString();
        EXPECT_EQ(link.sub().has_value(), c.keepsPhone);
        EXPECT_EQ(rig.stored(PhoneKeychain::subscription), c.keepsPhone);
        EXPECT_TRUE(rig.stored(PhoneKeychain::vapid));
    }
}

TEST(PhoneLink, ASubscriptionThatCannotBeUsedSendsNothing)
{
    struct Case
    {
        const char* name;
        std::function<void(PhoneLink::Sub&)> spoil;
        std::optional<QString> last;
    };
    const Case cases[] = {
        {"endpoint_on_another_host",
         [](PhoneLink::Sub& s) { s.endpoint = "https://push.example.com/fcm/send/x"; },
         std::nullopt},
        {"endpoint_with_a_port",
         [](PhoneLink::Sub& s) { s.endpoint = "https://fcm.googleapis.com:8443/fcm/send/x"; },
         std::nullopt},
        {"auth_that_does_not_decode", [](PhoneLink::Sub& s) { s.auth = "not base64!"; },
         std::nullopt},
        {"key_off_the_curve",
         [](PhoneLink::Sub& s) {
             QByteArray point = *WebPush::fromBase64url(s.p256dh);
             point[64] = char(point[64] ^ 1);
             s.p256dh = WebPush::base64url(point);
         },
         "Not sent: the phone's key is not a point on the P-256 curve"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkRig rig;
        PhoneLink::Sub s = rig.sub();
        c.spoil(s);
        rig.keep(s);
        PhoneLink& link = rig.make();
        EXPECT_EQ(sendNow(link), false);
        EXPECT_TRUE(rig.http.sent.empty());
        EXPECT_EQ(link.last(), c.last);
        EXPECT_EQ(link.sub(), s);
    }
}

TEST(PhoneLink, TellRingsOnlyWhenTheUserIsAway)
{
    struct Case
    {
        const char* name;
        std::optional<double> idle;
        bool locked = false;
        bool always = false;
        bool sent;
    };
    const Case cases[] = {
        {.name = "at_the_keyboard", .idle = 59.9, .sent = false},
        {.name = "a_minute_without_input", .idle = 60.0, .sent = true},
        {.name = "locked_a_second_after_input", .idle = 1, .locked = true, .sent = true},
        {.name = "always_on", .idle = 0, .always = true, .sent = true},
        // an idle time the desktop cannot tell: away only when locked or always
        {.name = "unknown_idle", .idle = std::nullopt, .sent = false},
        {.name = "unknown_idle_locked", .idle = std::nullopt, .locked = true, .sent = true},
        {.name = "unknown_idle_always_on", .idle = std::nullopt, .always = true, .sent = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkRig rig;
        PhoneLink& link = rig.paired();
        rig.http.answer = [](const auto&) { return FakeHttpClient::status(201); };
        rig.idle->idle = c.idle;
        link.locked = [&] { return c.locked; };
        link.setAlways(c.always);
        testing::internal::CaptureStdout();
        link.tell(PhoneEvent::timer, QStringLiteral("Timer"), QStringLiteral("done"));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(rig.http.sent.size(), c.sent ? 1u : 0u);
        if (c.sent)
            EXPECT_EQ(rig.lastMessage().value("tag").toString(), "timer");
        else
            EXPECT_NE(out.find("[phone] timer: he's at the Mac — the band only"), std::string::npos)
                << out;
    }
}

TEST(PhoneLink, TellWithNoPhoneDoesNothingAtAll)
{
    LinkRig rig;
    PhoneLink& link = rig.make();
    rig.idle->idle = 3600;
    testing::internal::CaptureStdout();
    link.tell(PhoneEvent::done, QStringLiteral("Done?"), QStringLiteral("It stopped"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(rig.http.sent.empty());
    EXPECT_FALSE(rig.stored(PhoneKeychain::vapid));
}

TEST(PhoneLink, AlwaysIsKeptInTheSettings)
{
    LinkRig rig;
    rig.make().setAlways(true);
    EXPECT_EQ(rig.settings->boolValue("phone.always"), true);
    EXPECT_TRUE(rig.make().always());
}

TEST(PhoneLink, TheVapidKeyIsMadeOnceAndNeverOverAnUnreadableOne)
{
    LinkRig rig;
    PhoneLink& link = rig.paired();
    rig.http.answer = [](const auto&) { return FakeHttpClient::status(201); };
    ASSERT_EQ(sendNow(link), true);
    const QByteArray scalar =
        rig.keychain->stored.value({PhoneKeychain::service, PhoneKeychain::vapid}).secret;
    ASSERT_EQ(scalar.size(), 32);
    const QByteArray k =
        FakeHttpClient::header(rig.http.sent.back().request, "Authorization").split('=').back();
    EXPECT_EQ(k, WebPush::base64url(P256Key::fromRaw(scalar)->publicPoint()).toLatin1());

    // a new link reads the same key back
    PhoneLink& again = rig.make();
    ASSERT_EQ(sendNow(again), true);
    EXPECT_EQ(
        FakeHttpClient::header(rig.http.sent.back().request, "Authorization").split('=').back(), k);

    // unreadable: nothing is made, nothing is sent
    LinkRig locked;
    PhoneLink& blind = locked.paired();
    ASSERT_TRUE(blind.sub()); // the phone was read before the keyring locked
    locked.keychain->lockedRing = true;
    EXPECT_EQ(sendNow(blind), false);
    EXPECT_EQ(blind.last(), "Not sent: the keychain didn't answer.");
    EXPECT_TRUE(locked.http.sent.empty());
    EXPECT_FALSE(locked.stored(PhoneKeychain::vapid));
}

TEST(PhoneLink, AStoredSubscriptionThatDoesNotDecodeLeavesTheLinkUnpaired)
{
    for (const QByteArray& bad :
         {QByteArray("not json"), QByteArray(R"({"endpoint":"x"})"),
          QByteArray(R"({"endpoint":1,"p256dh":"a","auth":"b","device":"c"})")}) {
        SCOPED_TRACE(bad.toStdString());
        LinkRig rig;
        rig.keychain->stored.insert({PhoneKeychain::service, PhoneKeychain::subscription},
                                    KeychainItem{PhoneKeychain::subscription, bad, 1});
        EXPECT_FALSE(rig.make().sub());
        EXPECT_TRUE(rig.stored(PhoneKeychain::subscription));
    }
}

TEST(PhoneLink, TheKeyringIsReadAtTheFirstUseNotWhenTheLinkIsMade)
{
    LinkRig rig;
    rig.keychain->reachable = false; // a read now would find no phone
    PhoneLink& link = rig.make();
    rig.keychain->reachable = true;
    rig.keep(rig.sub());
    rig.idle->idle = 3600;
    rig.http.answer = [](const auto&) { return FakeHttpClient::status(201); };
    link.tell(PhoneEvent::timer, QStringLiteral("Timer"), QStringLiteral("Tea is ready"));
    ASSERT_EQ(rig.http.sent.size(), 1u);
    EXPECT_EQ(link.sub(), rig.sub());
}

TEST(PhoneLink, ForgetKeepsTheVapidKey)
{
    LinkRig rig;
    PhoneLink& link = rig.paired();
    rig.http.answer = [](const auto&) { return FakeHttpClient::status(201); };
    ASSERT_EQ(sendNow(link), true);
    link.forget();
    EXPECT_FALSE(link.sub());
    EXPECT_FALSE(link.last());
    EXPECT_FALSE(rig.stored(PhoneKeychain::subscription));
    EXPECT_TRUE(rig.stored(PhoneKeychain::vapid));
}

} // namespace
