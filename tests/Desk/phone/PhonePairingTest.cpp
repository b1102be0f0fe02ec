// The pairing through the vendor's site on a scripted network and a clock the
// test moves: the POST, the polls two seconds apart, the subscription they
// bring and every way the pairing ends.
#include "Desk/phone/PhoneKeychain.h"
#include "Desk/phone/PhoneLink.h"
#include "Desk/phone/PushJson.h"
#include "Desk/phone/WebPush.h"
#include "PushReceiver.h"
#include "base/Defaults.h"
#include "fakes/FakeHttpClient.h"
#include "fakes/FakeIdleTime.h"
#include "fakes/FakeKeychain.h"
#include "fakes/FakeWorkQueue.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

const QString kPhonePairingSite = QStringLiteral("https://ombry.test");
using Kind = PhoneLink::Pairing::Kind;

struct PairRig
{
    std::shared_ptr<FakeKeychain> keychain = std::make_shared<FakeKeychain>();
    FakeHttpClient http;
    FakeWorkQueue queue;
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    PushReceiver browser;
    std::vector<double> getsAt; // queue time of each poll
    int pushes = 0;
    std::function<HttpReply(int poll)> onGet = [](int) { return FakeHttpClient::status(404); };
    std::function<HttpReply()> onPost = [] { return FakeHttpClient::status(200); };
    PhoneLink link{{
        .keychain = keychain,
        .http = &http,
        .idle = std::make_shared<FakeIdleTime>(),
        .settings = settings.get(),
        .queue = &queue,
        .now =
            [this] {
                return QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC)
                    .addMSecs(qint64(queue.now * 1000));
            },
        .random = [](int n) { return std::optional(QByteArray(n, '\x03')); },
        .site = kPhonePairingSite,
    }};

    PairRig()
    {
        http.answer = [this](const HttpClient::Request& r) -> std::optional<HttpReply> {
            if (r.url.path() != QLatin1String("/api/pair")) {
                ++pushes;
                return FakeHttpClient::status(201);
            }
            if (r.method == "POST")
                return onPost();
            getsAt.push_back(queue.now);
            return onGet(int(getsAt.size()));
        };
    }

    QByteArray answer(const QString& p256dh, const QString& device = {}) const
    {
        QJsonObject sub{{"endpoint", "https://fcm.googleapis.com/fcm/send/xyz"},
                        {"keys", QJsonObject{{"p256dh", p256dh},
                                             {"auth", WebPush::base64url(browser.auth())}}}};
        QJsonObject o{{"sub", sub}};
        if (!device.isNull())
            o.insert("device", device);
        return QJsonDocument(o).toJson(QJsonDocument::Compact);
    }
    QByteArray valid(const QString& device = {}) const
    {
        return answer(WebPush::base64url(browser.publicPoint()), device);
    }
    std::optional<PhoneLink::Sub> kept() const
    {
        const auto it =
            keychain->stored.constFind({PhoneKeychain::service, PhoneKeychain::subscription});
        return it == keychain->stored.cend() ? std::nullopt : PhoneLink::Sub::fromJson(it->secret);
    }
};

TEST(PhonePairing, ThePostRegistersTheCodeAndTheQRLinkCarriesTheKey)
{
    PairRig rig;
    rig.link.startPairing();
    ASSERT_EQ(rig.link.pairing().kind, Kind::showing);
    // ten bytes of 3 give ten Ds
    EXPECT_EQ(rig.link.pairing().code, "DDDDD-DDDDD");
    const QString key = WebPush::base64url(
        P256Key::fromRaw(
            rig.keychain->stored.value({PhoneKeychain::service, PhoneKeychain::vapid}).secret)
            ->publicPoint());
    EXPECT_EQ(key.size(), 87);
    EXPECT_EQ(rig.link.pairing().url, kPhonePairingSite + "/phone/?c=DDDDD-DDDDD&k=" + key);

    ASSERT_FALSE(rig.http.sent.empty());
    const HttpClient::Request& post = rig.http.sent.front().request;
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.url, QUrl(kPhonePairingSite + "/api/pair"));
    EXPECT_EQ(post.timeout, 15);
    EXPECT_EQ(FakeHttpClient::header(post, "Content-Type"), "application/json");
    const QJsonObject body = QJsonDocument::fromJson(post.body).object();
    const QString m = WebPush::base64url(QByteArray(24, '\x03'));
    EXPECT_EQ(body, (QJsonObject{{"c", "DDDDD-DDDDD"}, {"m", m}, {"k", key}}));
    EXPECT_FALSE(rig.link.pairing().url.contains(m));
}

TEST(PhonePairing, APostAnswered503OrOtherwiseFailsNamingTheSite)
{
    struct Case
    {
        const char* name;
        HttpReply reply;
        QString text;
    };
    const Case cases[] = {
        {"not_switched_on", FakeHttpClient::status(503),
         "Pairing isn't switched on yet on ombry.test."},
        {"server_error", FakeHttpClient::status(500),
         "ombry.test didn't answer. Check the connection and pair again."},
        {"no_answer", FakeHttpClient::transportError(),
         "ombry.test didn't answer. Check the connection and pair again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PairRig rig;
        rig.onPost = [&] { return c.reply; };
        rig.link.startPairing();
        EXPECT_EQ(rig.link.pairing(), PhoneLink::Pairing::failed(c.text));
        rig.queue.advance(60);
        EXPECT_TRUE(rig.getsAt.empty());
    }
}

TEST(PhonePairing, ThreeMissesThenASubscriptionPairsAndRingsAtOnce)
{
    PairRig rig;
    rig.onGet = [&](int poll) {
        return poll < 4 ? FakeHttpClient::status(404)
                        : FakeHttpClient::status(200, rig.valid(QStringLiteral("Ana's Pixel")));
    };
    rig.link.startPairing();
    rig.queue.advance(30);
    EXPECT_EQ(rig.getsAt, (std::vector<double>{2, 4, 6, 8}));
    EXPECT_EQ(rig.link.pairing().kind, Kind::idle);
    ASSERT_TRUE(rig.link.sub());
    EXPECT_EQ(rig.link.sub()->device, "Ana's Pixel");
    EXPECT_EQ(rig.kept(), rig.link.sub());
    // the poll carries the code and the second secret, nothing else
    const QUrlQuery query(rig.http.sent[1].request.url);
    EXPECT_EQ(query.queryItemValue("c"), "DDDDD-DDDDD");
    EXPECT_EQ(query.queryItemValue("m"), WebPush::base64url(QByteArray(24, '\x03')));
    EXPECT_EQ(rig.http.sent[1].request.method, "GET");

    // the first push, at once and whoever is at the keyboard
    ASSERT_EQ(rig.pushes, 1);
    const std::optional<QByteArray> plain = rig.browser.open(rig.http.sent.back().request.body);
    ASSERT_TRUE(plain);
    const QJsonObject message = QJsonDocument::fromJson(*plain).object();
    EXPECT_EQ(message.value("tag").toString(), "test");
    EXPECT_EQ(message.value("title").toString(), "Ombry is on this phone");
    ASSERT_TRUE(rig.link.last());
    EXPECT_TRUE(rig.link.last()->startsWith("Sent at "));
}

TEST(PhonePairing, WhatIsNoUsableSubscriptionKeepsPolling)
{
    PairRig rig;
    PushReceiver other;
    const QList<QByteArray> answers = {
        rig.answer(WebPush::base64url(rig.browser.publicPoint().left(64))), // 64-byte key
        QByteArray(
            R"({"sub":{"endpoint":"https://push.example.com/x","keys":{"p256dh":"AA","auth":"AA"}}})"),
        QByteArray(R"({"sub":{"endpoint":5}})"),
        QByteArray("[1,2]"),
        QByteArray("not json"),
    };
    rig.onGet = [&](int poll) {
        if (poll <= answers.size())
            return FakeHttpClient::status(200, answers[poll - 1]);
        return FakeHttpClient::status(200, rig.valid(QString()));
    };
    rig.link.startPairing();
    rig.queue.advance(2 * (answers.size() + 1));
    EXPECT_EQ(int(rig.getsAt.size()), answers.size() + 1);
    ASSERT_TRUE(rig.link.sub());
    EXPECT_EQ(rig.link.sub()->device, "Your phone");
}

TEST(PhonePairing, AnEmptyDeviceNameIsYourPhone)
{
    PairRig rig;
    rig.onGet = [&](int) { return FakeHttpClient::status(200, rig.valid(QStringLiteral(""))); };
    rig.link.startPairing();
    rig.queue.advance(2);
    ASSERT_TRUE(rig.link.sub());
    EXPECT_EQ(rig.link.sub()->device, "Your phone");
}

TEST(PhonePairing, TenMinutesWithoutAPhoneFail)
{
    PairRig rig;
    rig.link.startPairing();
    rig.queue.advance(599);
    EXPECT_EQ(rig.link.pairing().kind, Kind::showing);
    rig.queue.advance(60);
    EXPECT_EQ(rig.link.pairing(),
              PhoneLink::Pairing::failed("No phone came within ten minutes. Pair again."));
    EXPECT_EQ(rig.getsAt.size(), 300u);
    EXPECT_EQ(rig.getsAt.back(), 600);
    EXPECT_FALSE(rig.link.sub());
}

TEST(PhonePairing, AGet503EndsThePairing)
{
    PairRig rig;
    rig.onGet = [](int poll) { return FakeHttpClient::status(poll == 2 ? 503 : 404); };
    rig.link.startPairing();
    rig.queue.advance(20);
    EXPECT_EQ(rig.getsAt.size(), 2u);
    EXPECT_EQ(rig.link.pairing(),
              PhoneLink::Pairing::failed("Pairing isn't switched on yet on ombry.test."));
}

TEST(PhonePairing, CancelStopsThePollsAndKeepsTheOldPhone)
{
    PairRig rig;
    const PhoneLink::Sub old{"https://web.push.apple.com/old", "p", "a", "Old"};
    rig.keychain->stored.insert({PhoneKeychain::service, PhoneKeychain::subscription},
                                KeychainItem{PhoneKeychain::subscription, old.toJson(), 1});
    PhoneLink link({.keychain = rig.keychain,
                    .http = &rig.http,
                    .idle = std::make_shared<FakeIdleTime>(),
                    .settings = rig.settings.get(),
                    .queue = &rig.queue,
                    .site = kPhonePairingSite});
    ASSERT_EQ(link.sub(), old);
    link.startPairing();
    rig.queue.advance(5);
    const size_t polls = rig.getsAt.size();
    EXPECT_EQ(polls, 2u);
    link.cancelPairing();
    EXPECT_EQ(link.pairing().kind, Kind::idle);
    rig.queue.advance(60);
    EXPECT_EQ(rig.getsAt.size(), polls);
    EXPECT_EQ(link.sub(), old);
    EXPECT_EQ(rig.kept(), old);
}

TEST(PhonePairing, AHeldAnswerOfACancelledPairingIsDropped)
{
    PairRig rig;
    rig.http.answer = [](const HttpClient::Request&) -> std::optional<HttpReply> {
        return std::nullopt; // every request waits
    };
    rig.link.startPairing();
    rig.link.cancelPairing();
    rig.http.release(0, FakeHttpClient::status(503));
    EXPECT_EQ(rig.link.pairing().kind, Kind::idle);
}

TEST(PhonePairing, StartingAgainStopsTheOldCode)
{
    PairRig rig;
    int draw = 0;
    PhoneLink link({.keychain = rig.keychain,
                    .http = &rig.http,
                    .idle = std::make_shared<FakeIdleTime>(),
                    .settings = rig.settings.get(),
                    .queue = &rig.queue,
                    .random = [&](int n) { return std::optional(QByteArray(n, char(++draw))); },
                    .site = kPhonePairingSite});
    link.startPairing();
    const QString first = link.pairing().code;
    rig.queue.advance(3);
    link.startPairing();
    const QString second = link.pairing().code;
    ASSERT_NE(first, second);
    const size_t restart = rig.http.sent.size();
    rig.queue.advance(10);
    int polls = 0;
    for (size_t i = restart; i < rig.http.sent.size(); ++i) {
        const HttpClient::Request& r = rig.http.sent[i].request;
        if (r.method != "GET")
            continue;
        ++polls;
        EXPECT_EQ(QUrlQuery(r.url).queryItemValue("c"), second);
    }
    EXPECT_EQ(polls, 5);
}

TEST(PhonePairing, AKeyringThatWillNotKeepThePhoneFailsThePairing)
{
    PairRig rig;
    rig.onGet = [&](int) {
        // the keyring stops answering after the VAPID key was made
        rig.keychain->storeAnswer = {Keychain::failed, QStringLiteral("disk full")};
        return FakeHttpClient::status(200, rig.valid());
    };
    rig.link.startPairing();
    rig.queue.advance(2);
    EXPECT_EQ(rig.link.pairing(),
              PhoneLink::Pairing::failed("The keychain didn't answer. Try again."));
    EXPECT_FALSE(rig.link.sub());
    EXPECT_EQ(rig.pushes, 0);

    PairRig blind;
    blind.keychain->lockedRing = true;
    blind.link.startPairing();
    EXPECT_EQ(blind.link.pairing(),
              PhoneLink::Pairing::failed("The keychain didn't answer. Try again."));
    EXPECT_TRUE(blind.http.sent.empty());
}

} // namespace
