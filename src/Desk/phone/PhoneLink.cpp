// The phone link's model, its away rule and the delivery of one push.
#include "Desk/phone/PhoneLink.h"

#include "Desk/phone/PhoneKeychain.h"
#include "Desk/phone/PhonePushRules.h"
#include "Desk/phone/PushJson.h"
#include "Desk/phone/WebPush.h"
#include "base/Defaults.h"
#include "base/Log.h"
#include "base/VendorSite.h"
#include "platform/HttpClient.h"
#include "platform/IdleTime.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPointer>
#include <QUrl>

#include <utility>

namespace {

constexpr char kTag[] = "[phone]";
const QString kKeychainFailed = QStringLiteral("Not sent: the keychain didn't answer.");
const QString kGone =
    QStringLiteral("Your phone no longer takes Ombry's notifications. Pair it again.");

QString notSent(const QString& why)
{
    return QStringLiteral("Not sent: ") + why;
}

} // namespace

QString PhoneEvents::name(PhoneEvent event)
{
    switch (event) {
    case PhoneEvent::pickedUp:
        return QStringLiteral("pickedUp");
    case PhoneEvent::name:
        return QStringLiteral("name");
    case PhoneEvent::done:
        return QStringLiteral("done");
    case PhoneEvent::timer:
        return QStringLiteral("timer");
    case PhoneEvent::test:
        return QStringLiteral("test");
    }
    return {};
}

QByteArray PhoneLink::Sub::toJson() const
{
    return PushJson::object({{QStringLiteral("auth"), auth},
                             {QStringLiteral("device"), device},
                             {QStringLiteral("endpoint"), endpoint},
                             {QStringLiteral("p256dh"), p256dh}});
}

std::optional<PhoneLink::Sub> PhoneLink::Sub::fromJson(const QByteArray& json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    for (const char* key : {"endpoint", "p256dh", "auth", "device"})
        if (!o.value(QLatin1String(key)).isString())
            return std::nullopt;
    return Sub{
        o.value(QLatin1String("endpoint")).toString(), o.value(QLatin1String("p256dh")).toString(),
        o.value(QLatin1String("auth")).toString(), o.value(QLatin1String("device")).toString()};
}

PhoneLink& PhoneLink::shared()
{
    static PhoneLink* link = new PhoneLink({}, QCoreApplication::instance());
    return *link;
}

PhoneLink::PhoneLink(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    if (!m_services.keychain)
        m_services.keychain = Keychain::createSystem();
    if (!m_services.idle)
        m_services.idle = IdleTime::createSystem();
    m_keychain = std::make_unique<PhoneKeychain>(*m_services.keychain);
    m_always = settings().boolOr(QString::fromLatin1(kAlways), false);
}

PhoneLink::~PhoneLink() = default;

const std::optional<PhoneLink::Sub>& PhoneLink::sub() const
{
    if (m_subRead)
        return m_sub;
    m_subRead = true;
    // a missing, unreadable or undecodable item leaves the link unpaired and the item as it is
    const Keychain::Lookup kept = m_keychain->lookup(PhoneKeychain::subscription);
    if (kept.kind == Keychain::Lookup::Kind::found)
        m_sub = Sub::fromJson(kept.secret);
    return m_sub;
}

void PhoneLink::setAlways(bool always)
{
    settings().set(QString::fromLatin1(kAlways), always);
    if (m_always == always)
        return;
    m_always = always;
    emit alwaysChanged();
    emit changed();
}

void PhoneLink::setSub(const std::optional<Sub>& sub)
{
    // a phone never read may have been there: the change is told either way
    if (std::exchange(m_subRead, true) && m_sub == sub)
        return;
    m_sub = sub;
    emit subChanged();
    emit changed();
}

void PhoneLink::setPairing(const Pairing& pairing)
{
    if (m_pairing == pairing)
        return;
    m_pairing = pairing;
    emit pairingChanged();
    emit changed();
}

void PhoneLink::setLast(const std::optional<QString>& last)
{
    if (m_last == last)
        return;
    m_last = last;
    emit lastChanged();
    emit changed();
}

bool PhoneLink::away(bool always, bool locked, std::optional<double> idleSeconds)
{
    return always || locked || (idleSeconds && *idleSeconds >= kAwaySeconds);
}

void PhoneLink::tell(PhoneEvent event, const QString& title, const QString& body)
{
    if (!sub())
        return;
    const bool isLocked = locked && locked();
    const QString name = PhoneEvents::name(event);
    if (!away(m_always, isLocked, m_services.idle->seconds())) {
        logLine(kTag, name + QStringLiteral(": he's at the Mac — the band only"));
        return;
    }
    send(title, body, name);
}

std::optional<P256Key> PhoneLink::vapidKey()
{
    if (m_vapid)
        return m_vapid;
    const Keychain::Lookup kept = m_keychain->lookup(PhoneKeychain::vapid);
    switch (kept.kind) {
    case Keychain::Lookup::Kind::found:
        // a key that cannot be read is left in place, never replaced
        m_vapid = P256Key::fromRaw(kept.secret);
        return m_vapid;
    case Keychain::Lookup::Kind::missing: {
        std::optional<P256Key> made = P256Key::generate(true);
        if (!made || m_keychain->write(made->raw(), PhoneKeychain::vapid) != Keychain::ok)
            return std::nullopt;
        m_vapid = made;
        return m_vapid;
    }
    case Keychain::Lookup::Kind::unreadable:
        return std::nullopt;
    }
    return std::nullopt;
}

void PhoneLink::send(const QString& title, const QString& body, const QString& tag,
                     std::function<void(bool)> done)
{
    const auto finish = [&done](bool ok) {
        if (done)
            done(ok);
    };
    if (!sub())
        return finish(false);
    const QUrl endpoint(m_sub->endpoint, QUrl::StrictMode);
    if (!PhonePushRules::pushHostOK(endpoint))
        return finish(false);
    const QString audience = endpoint.scheme() + QStringLiteral("://") + endpoint.host();
    const std::optional<QByteArray> uaPublic = WebPush::fromBase64url(m_sub->p256dh);
    const std::optional<QByteArray> auth = WebPush::fromBase64url(m_sub->auth);
    if (!uaPublic || !auth)
        return finish(false);
    const std::optional<P256Key> key = vapidKey();
    if (!key) {
        setLast(kKeychainFailed);
        return finish(false);
    }

    const QDateTime at = now();
    const QByteArray payload = PhonePushRules::payload(title, body, tag, at);
    // a key and a salt of this message's own
    const std::optional<P256Key> ephemeral = P256Key::generate();
    const std::optional<QByteArray> salt = random(16);
    if (!ephemeral || !salt) {
        setLast(notSent(WebPush::describe(WebPush::Failure::crypto)));
        return finish(false);
    }
    const auto sealed = WebPush::encrypt(payload, *uaPublic, *auth, *ephemeral, *salt);
    if (const auto* failure = std::get_if<WebPush::Failure>(&sealed)) {
        setLast(notSent(WebPush::describe(*failure)));
        return finish(false);
    }
    const auto token = WebPush::vapid(
        {.audience = audience, .exp = at.toSecsSinceEpoch() + 1800, .subject = site()}, *key);
    if (const auto* failure = std::get_if<WebPush::Failure>(&token)) {
        setLast(notSent(WebPush::describe(*failure)));
        return finish(false);
    }

    HttpClient::Request request{
        .url = endpoint,
        .method = "POST",
        .body = std::get<QByteArray>(sealed),
        .timeout = kPushTimeout,
        .headers = {{"Authorization", "vapid t=" + std::get<QString>(token).toLatin1() + ", k=" +
                                          WebPush::base64url(key->publicPoint()).toLatin1()},
                    {"Content-Encoding", "aes128gcm"},
                    {"Content-Type", "application/octet-stream"},
                    {"TTL", "3600"},
                    {"Urgency", "high"}},
    };
    const QString host = endpoint.host().isEmpty() ? QStringLiteral("?") : endpoint.host();
    // answered while the client lives: the caller hears of a send whose link is gone
    QPointer<PhoneLink> self(this);
    http().send(request, &http(),
                [self, tag, host, done = std::move(done)](const HttpReply& reply) {
                    if (self)
                        self->delivered(tag, host, reply, done);
                    else if (done)
                        done(false);
                });
}

void PhoneLink::delivered(const QString& tag, const QString& host, const HttpReply& reply,
                          const std::function<void(bool)>& done)
{
    const auto finish = [&done](bool ok) {
        if (done)
            done(ok);
    };
    if (reply.status == 0) {
        setLast(notSent(reply.error.isEmpty() ? QStringLiteral("no answer") : reply.error));
        return finish(false);
    }
    logLine(kTag, tag + QStringLiteral(" → ") + host + QStringLiteral(" answered ") +
                      QString::number(reply.status));
    if (reply.status >= 200 && reply.status < 300) {
        setLast(QStringLiteral("Sent at ") +
                QLocale::system().toString(now().toLocalTime().time(), QLocale::ShortFormat));
        return finish(true);
    }
    if (reply.status == 401 || reply.status == 403 || reply.status == 404 || reply.status == 410) {
        forget();
        setLast(kGone);
        return finish(false);
    }
    setLast(QStringLiteral("Your phone's push service said ") + QString::number(reply.status) +
            u'.');
    finish(false);
}

void PhoneLink::forget()
{
    m_keychain->write({}, PhoneKeychain::subscription);
    setSub(std::nullopt);
    setLast(std::nullopt);
}

QString PhoneLink::site() const
{
    return m_services.site.isEmpty() ? VendorSite::base() : m_services.site;
}

QString PhoneLink::siteHost() const
{
    return QUrl(site()).host();
}

QDateTime PhoneLink::now() const
{
    return m_services.now ? m_services.now() : QDateTime::currentDateTimeUtc();
}

double PhoneLink::wallSeconds() const
{
    return double(now().toMSecsSinceEpoch()) / 1000.0;
}

std::optional<QByteArray> PhoneLink::random(int count) const
{
    return m_services.random ? m_services.random(count) : Crypto::random(count);
}

HttpClient& PhoneLink::http() const
{
    return m_services.http ? *m_services.http : HttpClient::shared();
}

Defaults& PhoneLink::settings() const
{
    return m_services.settings ? *m_services.settings : Defaults::standard();
}
