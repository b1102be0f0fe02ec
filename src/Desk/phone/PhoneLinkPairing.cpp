// The pairing through the vendor's site: the code and QR link, the one POST,
// the polls and the subscription they bring.
#include "Desk/phone/PhoneKeychain.h"
#include "Desk/phone/PhoneLink.h"
#include "Desk/phone/PhonePushRules.h"
#include "Desk/phone/PushJson.h"
#include "Desk/phone/WebPush.h"
#include "base/Log.h"
#include "platform/HttpClient.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

const QString kKeychain = QStringLiteral("The keychain didn't answer. Try again.");
const QString kNoPhone = QStringLiteral("No phone came within ten minutes. Pair again.");
const QString kFirstTitle = QStringLiteral("Ombry is on this phone");
const QString kFirstBody = QStringLiteral(
    "When your computer hears what you're waiting for and you're away, it rings here.");

// The site answers 503 while pairing is off on its side.
PhoneLink::Pairing switchedOff(const QString& host)
{
    return PhoneLink::Pairing::failed(QStringLiteral("Pairing isn't switched on yet on ") + host +
                                      u'.');
}

bool isString(const QVariant& v)
{
    return v.typeId() == QMetaType::QString;
}

bool isObject(const QVariant& v)
{
    return v.typeId() == QMetaType::QVariantMap;
}

// The subscription of a poll's answer, when it is whole and usable.
std::optional<PhoneLink::Sub> subscription(const QVariantMap& object)
{
    const QVariant sub = object.value(QStringLiteral("sub"));
    if (!isObject(sub))
        return std::nullopt;
    const QVariantMap s = sub.toMap();
    const QVariant endpoint = s.value(QStringLiteral("endpoint"));
    const QVariant keys = s.value(QStringLiteral("keys"));
    if (!isString(endpoint) || !isObject(keys))
        return std::nullopt;
    const QVariant p256dh = keys.toMap().value(QStringLiteral("p256dh"));
    const QVariant auth = keys.toMap().value(QStringLiteral("auth"));
    if (!isString(p256dh) || !isString(auth))
        return std::nullopt;
    if (!PhonePushRules::pushHostOK(QUrl(endpoint.toString(), QUrl::StrictMode)))
        return std::nullopt;
    const std::optional<QByteArray> point = WebPush::fromBase64url(p256dh.toString());
    const std::optional<QByteArray> secret = WebPush::fromBase64url(auth.toString());
    if (!point || point->size() != 65 || !secret || secret->size() != 16)
        return std::nullopt;
    const QVariant device = object.value(QStringLiteral("device"));
    const QString name = isString(device) && !device.toString().isEmpty()
                             ? device.toString()
                             : QStringLiteral("Your phone");
    return PhoneLink::Sub{endpoint.toString(), p256dh.toString(), auth.toString(), name};
}

} // namespace

QString PhoneLink::pageLink(const QString& site, const QString& code, const QString& key)
{
    return site + QStringLiteral("/phone/?c=") + code + QStringLiteral("&k=") + key;
}

void PhoneLink::startPairing()
{
    ++m_run;
    m_nextPoll.cancel();
    const quint64 run = m_run;
    const std::optional<QByteArray> codeBytes = random(10);
    const std::optional<QByteArray> mBytes = random(24);
    if (!codeBytes || !mBytes) {
        setPairing(
            Pairing::failed(QStringLiteral("The system's random source failed. Try again.")));
        return;
    }
    const QString code = PhonePushRules::code(*codeBytes);
    const QString m = WebPush::base64url(*mBytes);
    const std::optional<P256Key> key = vapidKey();
    if (!key) {
        setPairing(Pairing::failed(kKeychain));
        return;
    }
    const QString keyText = WebPush::base64url(key->publicPoint());
    setPairing(Pairing::showing(code, pageLink(site(), code, keyText)));

    const QByteArray body = PushJson::object(
        {{QStringLiteral("c"), code}, {QStringLiteral("k"), keyText}, {QStringLiteral("m"), m}});
    call("POST", {}, body, [this, run, code, m](const Answer& answer) {
        if (!current(run))
            return;
        if (answer.status == 503) {
            setPairing(switchedOff(siteHost()));
            return;
        }
        if (answer.status != 200) {
            setPairing(Pairing::failed(
                siteHost() +
                QStringLiteral(" didn't answer. Check the connection and pair again.")));
            return;
        }
        poll(run, code, m, wallSeconds() + kPairFor);
    });
}

void PhoneLink::cancelPairing()
{
    ++m_run;
    m_nextPoll.cancel();
    setPairing({});
}

void PhoneLink::poll(quint64 run, const QString& code, const QString& m, double deadline)
{
    if (!current(run))
        return;
    if (wallSeconds() >= deadline) {
        setPairing(Pairing::failed(kNoPhone));
        return;
    }
    WorkQueue& queue = m_services.queue ? *m_services.queue : WorkQueue::main();
    m_nextPoll = queue.after(kPollEvery, this, [this, run, code, m, deadline] {
        if (!current(run))
            return;
        const QString query = QStringLiteral("c=") + code + QStringLiteral("&m=") +
                              QString::fromLatin1(QUrl::toPercentEncoding(m));
        call("GET", query, {}, [this, run, code, m, deadline](const Answer& answer) {
            polled(run, code, m, deadline, answer);
        });
    });
}

void PhoneLink::polled(quint64 run, const QString& code, const QString& m, double deadline,
                       const Answer& answer)
{
    if (!current(run))
        return;
    if (answer.status == 503) {
        setPairing(switchedOff(siteHost()));
        return;
    }
    if (answer.status == 200 && answer.object && subscription(*answer.object)) {
        paired(*answer.object);
        return;
    }
    poll(run, code, m, deadline);
}

void PhoneLink::paired(const QVariantMap& object)
{
    const std::optional<Sub> sub = subscription(object);
    ++m_run;
    // a phone that is not kept would be gone at the next start: say so now
    if (!sub || m_keychain->write(sub->toJson(), PhoneKeychain::subscription) != Keychain::ok) {
        setPairing(Pairing::failed(kKeychain));
        return;
    }
    setSub(sub);
    setPairing({});
    logLine("[phone]", QStringLiteral("paired: ") + sub->device);
    send(kFirstTitle, kFirstBody, PhoneEvents::name(PhoneEvent::test));
}

void PhoneLink::call(const QByteArray& method, const QString& query, const QByteArray& body,
                     std::function<void(const Answer&)> done)
{
    QUrl url(site() + QStringLiteral("/api/pair"), QUrl::StrictMode);
    if (!url.isValid())
        return done({});
    if (!query.isEmpty())
        url.setQuery(query, QUrl::TolerantMode);
    HttpClient::Request request{.url = url, .method = method, .timeout = kPairTimeout};
    if (!body.isEmpty()) {
        request.headers.append(
            std::pair<QByteArray, QByteArray>("Content-Type", "application/json"));
        request.body = body;
    }
    http().send(request, this, [done = std::move(done)](const HttpReply& reply) {
        Answer answer{reply.status, std::nullopt};
        const QJsonDocument doc = QJsonDocument::fromJson(reply.body);
        if (doc.isObject())
            answer.object = doc.object().toVariantMap();
        done(answer);
    });
}
