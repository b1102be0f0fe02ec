#include "Desk/phone/PhoneSelfTest.h"

#include "Desk/phone/PhoneLink.h"
#include "Desk/phone/PhonePushRules.h"
#include "Desk/phone/WebPush.h"
#include "base/VendorSite.h"
#include "platform/modules/Crypto.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace PhoneSelfTest {
namespace {

std::optional<QByteArray> b64(const char* text)
{
    return WebPush::fromBase64url(QString::fromLatin1(text));
}

// RFC 8291, section 5: the example's keys, secret, salt and message.
void example(const SelfTest::Reporter& check)
{
    const char* plaintext = "V2hlbiBJIGdyb3cgdXAsIEkgd2FudCB0byBiZSBhIHdhdGVybWVsb24";
    const char* asPrivate = "yfWPiYE-n46HLnH0KqZOF1fJJU3MYrct3AELtAQ-oRw";
    const char* uaPublic =
        "BCVxsr7N_eNgVRqvHtD0zTZsEc6-VV-JvLexhqUzORcxaOzi6-AYWXvTBHm4bjyPjs7Vd8pZGH6SRpkNtoIAiw4";
    const char* auth = "BTBZMqHH6r4Tts7J_aSIgg";
    const char* salt = "DGv6ra1nlYgDCS1FRnbzlw";
    const QString message = QStringLiteral(
        "DGv6ra1nlYgDCS1FRnbzlwAAEABBBP4z9KsN6nGRTbVYI_"
        "c7VJSPQTBtkgcy27mlmlMoZIIgDll6e3vCYLocInmYWAmS"
        "6TlzAC8wEqKK6PBru3jl7A_yl95bQpu6cVPTpK4Mqgkf1CXztLVBSt2Ks3oZwbuwXPXLWyouBWLVWGNWQexSgSxsj_"
        "Qulcy4a-fN");

    QString produced;
    const std::optional<QByteArray> scalar = b64(asPrivate);
    const std::optional<P256Key> key = scalar ? P256Key::fromRaw(*scalar) : std::nullopt;
    const auto inputs = {b64(plaintext), b64(uaPublic), b64(auth), b64(salt)};
    const bool decoded =
        std::all_of(inputs.begin(), inputs.end(), [](const auto& v) { return v.has_value(); });
    if (key && decoded) {
        const auto body =
            WebPush::encrypt(*b64(plaintext), *b64(uaPublic), *b64(auth), *key, *b64(salt));
        if (const auto* bytes = std::get_if<QByteArray>(&body))
            produced = WebPush::base64url(*bytes);
    }
    check(QStringLiteral("phone: Web Push encryption gives RFC 8291's example byte for byte"),
          produced == message, produced.left(24) + QStringLiteral("…"));
}

// A fresh key signs a token for the push service's origin, verified here.
void token(const SelfTest::Reporter& check)
{
    const QUrl endpoint(QStringLiteral("https://fcm.googleapis.com/fcm/send/c1:APA91b-selftest"));
    const QString audience = endpoint.scheme() + QStringLiteral("://") + endpoint.host();
    const QString subject = VendorSite::base();
    bool ok = false;
    if (const std::optional<P256Key> key = P256Key::generate()) {
        const auto made =
            WebPush::vapid({.audience = audience, .exp = 1900000000, .subject = subject}, *key);
        if (const auto* text = std::get_if<QString>(&made)) {
            const QStringList parts = text->split(u'.');
            const bool three =
                parts.size() == 3 && std::none_of(parts.begin(), parts.end(),
                                                  [](const QString& p) { return p.isEmpty(); });
            if (three) {
                const std::optional<QByteArray> header = WebPush::fromBase64url(parts[0]);
                const std::optional<QByteArray> claims = WebPush::fromBase64url(parts[1]);
                const std::optional<QByteArray> signature = WebPush::fromBase64url(parts[2]);
                const QJsonObject o =
                    claims ? QJsonDocument::fromJson(*claims).object() : QJsonObject();
                const QJsonValue exp = o.value(QStringLiteral("exp"));
                ok = signature && signature->size() == 64 &&
                     Crypto::es256Verify(key->publicPoint(), (parts[0] + u'.' + parts[1]).toUtf8(),
                                         *signature) &&
                     o.value(QStringLiteral("aud")).toString() == audience &&
                     o.value(QStringLiteral("sub")).toString() == subject && exp.isDouble() &&
                     exp.toInteger() == 1900000000 && exp.toDouble() == 1900000000.0 &&
                     header == QByteArray(WebPush::jwtHeader);
            }
        }
    }
    check(QStringLiteral("phone: the VAPID token is ES256, for the push service's origin, signed "
                         "by this Mac's key"),
          ok, audience);
}

// The away rule on either side of its edges.
void away(const SelfTest::Reporter& check)
{
    const bool ok = !PhoneLink::away(false, false, 59.9) && PhoneLink::away(false, false, 60.0) &&
                    PhoneLink::away(false, true, 1) && PhoneLink::away(true, false, 0) &&
                    !PhoneLink::away(false, false, std::nullopt);
    check(QStringLiteral("phone: it rings only when he's away — a minute without input, or the Mac "
                         "locked — unless « Always »"),
          ok, QString());
}

bool clean(const QString& code)
{
    return code.size() == 11 && code.at(5) == u'-' && !code.contains(u'I') &&
           !code.contains(u'O') && !code.contains(u'0') && !code.contains(u'1');
}

void code(const SelfTest::Reporter& check)
{
    QByteArray fixed;
    for (int i = 0; i < 10; ++i)
        fixed += char(i);
    const QString made = PhonePushRules::code(fixed);
    bool ok = made == QLatin1String("ABCDE-FGHJK");
    for (int i = 0; ok && i < 50; ++i) {
        const std::optional<QByteArray> bytes = Crypto::random(10);
        ok = bytes && clean(PhonePushRules::code(*bytes));
    }
    const QString site = VendorSite::base();
    ok = ok && PhoneLink::pageLink(site, made, QStringLiteral("BKey"))
                   .startsWith(site + QStringLiteral("/phone/?c=ABCDE-FGHJK&k="));
    check(QStringLiteral("phone: the pairing code is XXXXX-XXXXX, no I, O, 0 or 1 (the same "
                         "letters as ") +
              VendorSite::host() + QStringLiteral("/api/pair)"),
          ok, made);
}

void hosts(const SelfTest::Reporter& check)
{
    const char* accepted[] = {
        "https://fcm.googleapis.com/fcm/send/c1:APA91b-selftest",
        "https://web.push.apple.com/QGx2Zk9-selftest",
        "https://wns2-par02p.notify.windows.com/w/?token=BQYAAABselftest",
        "https://updates.push.services.mozilla.com/wpush/v2/gAAAAABselftest",
    };
    const char* refused[] = {
        "http://fcm.googleapis.com/fcm/send/c1:APA91b-selftest",
        "https://fcm.googleapis.com.example.net/fcm/send/c1",
        "https://example.net/fcm.googleapis.com/fcm/send/c1",
        "https://fcm.googleapis.com:8443/fcm/send/c1",
        "https://a.wns2.notify.windows.com/w/?token=B",
        "https://user:secret@web.push.apple.com/QGx2Zk9",
    };
    bool ok = true;
    for (const char* url : accepted)
        if (ok)
            ok = PhonePushRules::pushHostOK(QUrl(QString::fromLatin1(url), QUrl::StrictMode));
    for (const char* url : refused)
        if (ok)
            ok = !PhonePushRules::pushHostOK(QUrl(QString::fromLatin1(url), QUrl::StrictMode));
    check(QStringLiteral("phone: the Mac sends only to a browser's push service, over https"), ok,
          QString());
}

void message(const SelfTest::Reporter& check)
{
    const QByteArray json =
        PhonePushRules::payload(QString(200, u't'), QStringLiteral("b"), QStringLiteral("name"),
                                QDateTime::fromSecsSinceEpoch(1, Qt::UTC));
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    const QJsonObject o = doc.object();
    const QJsonValue at = o.value(QStringLiteral("at"));
    const bool ok = doc.isObject() && o.value(QStringLiteral("title")).toString().size() == 120 &&
                    o.value(QStringLiteral("tag")).toString() == QLatin1String("name") &&
                    at.isDouble() && at.toDouble() == 1000.0;
    check(QStringLiteral("phone: the message is a short JSON the phone's page shows (title ≤ 120)"),
          ok, QString());
}

void base64(const SelfTest::Reporter& check)
{
    QByteArray bytes;
    for (int i = 0; i < 40; ++i)
        bytes += char((i * 7) % 256);
    const QString text = WebPush::base64url(bytes);
    const bool ok = WebPush::fromBase64url(text) == bytes && !text.contains(u'=');
    check(QStringLiteral("phone: base64url both ways"), ok, QString());
}

} // namespace

void run(const SelfTest::Reporter& check)
{
    example(check);
    token(check);
    away(check);
    code(check);
    hosts(check);
    message(check);
    base64(check);
}

} // namespace PhoneSelfTest
