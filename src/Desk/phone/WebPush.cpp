#include "Desk/phone/WebPush.h"

#include "Desk/phone/PushJson.h"
#include "platform/modules/Crypto.h"

#include <QtEndian>

namespace WebPush {
namespace {

constexpr int kPoint = 65;
constexpr int kAuth = 16;
constexpr int kSalt = 16;

QByteArray info(const char* text)
{
    QByteArray out(text);
    out += '\0';
    return out;
}

} // namespace

QString describe(Failure failure)
{
    switch (failure) {
    case Failure::badInput:
        return QStringLiteral("a key, secret or salt had the wrong length");
    case Failure::badKey:
        return QStringLiteral("the phone's key is not a point on the P-256 curve");
    case Failure::crypto:
        return QStringLiteral("the encryption library refused a step");
    }
    return {};
}

QString base64url(const QByteArray& data)
{
    return QString::fromLatin1(
        data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

std::optional<QByteArray> fromBase64url(const QString& text)
{
    QByteArray standard = text.toLatin1();
    if (QString::fromLatin1(standard) != text)
        return std::nullopt; // not ASCII
    standard.replace('-', '+').replace('_', '/');
    while (standard.size() % 4 != 0)
        standard += '=';
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        standard, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

std::variant<QByteArray, Failure> encrypt(const QByteArray& payload, const QByteArray& uaPublic,
                                          const QByteArray& auth, const P256Key& asKey,
                                          const QByteArray& salt)
{
    if (uaPublic.size() != kPoint || auth.size() != kAuth || salt.size() != kSalt)
        return Failure::badInput;
    if (!Crypto::onP256(uaPublic))
        return Failure::badKey;
    const std::optional<QByteArray> secret = Crypto::ecdh(asKey, uaPublic);
    const QByteArray asPublic = asKey.publicPoint();
    if (!secret || asPublic.size() != kPoint)
        return Failure::crypto;

    // RFC 8291: the auth secret mixes into the shared secret, then RFC 8188
    const QByteArray keyInfo = info("WebPush: info") + uaPublic + asPublic;
    const std::optional<QByteArray> ikm = Crypto::hkdfSha256(auth, *secret, keyInfo, 32);
    if (!ikm)
        return Failure::crypto;
    const std::optional<QByteArray> cek =
        Crypto::hkdfSha256(salt, *ikm, info("Content-Encoding: aes128gcm"), 16);
    const std::optional<QByteArray> nonce =
        Crypto::hkdfSha256(salt, *ikm, info("Content-Encoding: nonce"), 12);
    if (!cek || !nonce)
        return Failure::crypto;
    // the last record's delimiter; no padding follows it
    const std::optional<QByteArray> sealed =
        Crypto::aes128GcmSeal(*cek, *nonce, payload + QByteArray(1, '\x02'));
    if (!sealed)
        return Failure::crypto;

    QByteArray body = salt;
    char rs[4];
    qToBigEndian<quint32>(recordSize, rs);
    body.append(rs, 4);
    body += char(kPoint);
    body += asPublic;
    body += *sealed;
    return body;
}

std::variant<QString, Failure> vapid(const Claims& claims, const P256Key& key)
{
    const QByteArray claimsJson = PushJson::object({{QStringLiteral("aud"), claims.audience},
                                                    {QStringLiteral("exp"), claims.exp},
                                                    {QStringLiteral("sub"), claims.subject}});
    const QString signingInput = base64url(QByteArray(jwtHeader)) + u'.' + base64url(claimsJson);
    const std::optional<QByteArray> signature = Crypto::es256Sign(key, signingInput.toUtf8());
    if (!signature)
        return Failure::crypto;
    return signingInput + u'.' + base64url(*signature);
}

} // namespace WebPush
