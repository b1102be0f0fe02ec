#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>

class P256Key;

// The message encryption of Web Push ("aes128gcm", one record) and the VAPID
// token that names this computer to the push service. Pure: keys, salt and
// time come in as arguments.
namespace WebPush {

enum class Failure {
    badInput, // a key, secret or salt of the wrong length
    badKey,   // the browser's key is not a point on P-256
    crypto,   // the crypto library refused a step
};
// The words after "Not sent: ".
QString describe(Failure failure);

// The record size written in every body.
inline constexpr quint32 recordSize = 4096;

// Unpadded base64url.
QString base64url(const QByteArray& data);
// "-" and "_" read as "+" and "/", padding restored; none when it does not decode.
std::optional<QByteArray> fromBase64url(const QString& text);

// The request body of a push: salt, record size, the sender's public key,
// then the sealed payload with its delimiter and tag (n + 103 bytes).
std::variant<QByteArray, Failure> encrypt(const QByteArray& payload, const QByteArray& uaPublic,
                                          const QByteArray& auth, const P256Key& asKey,
                                          const QByteArray& salt);

// The ES256 JWT of RFC 8292 for the push service's origin.
struct Claims
{
    QString audience; // scheme "://" host of the endpoint
    qint64 exp = 0;   // seconds since 1970
    QString subject;  // the contact: the vendor's site
};
std::variant<QString, Failure> vapid(const Claims& claims, const P256Key& key);

// The token's header, exactly.
inline constexpr char jwtHeader[] = R"({"typ":"JWT","alg":"ES256"})";

} // namespace WebPush
