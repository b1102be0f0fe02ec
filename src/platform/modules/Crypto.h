#pragma once

#include <QByteArray>

#include <cstddef>
#include <memory>
#include <optional>

struct evp_pkey_st;

// A P-256 private key, for key agreement and for ES256 signatures alike.
class P256Key
{
public:
    // A fresh key from the system's secure random source. `compact`: one
    // whose public y is the smaller of its two square roots, so the x
    // coordinate alone names the point.
    static std::optional<P256Key> generate(bool compact = false);
    // The key of a raw 32-byte private scalar; none when it is not one.
    static std::optional<P256Key> fromRaw(const QByteArray& scalar);

    // The 32-byte private scalar, big-endian.
    QByteArray raw() const;
    // The public point, uncompressed (0x04, X, Y): 65 bytes.
    QByteArray publicPoint() const;

    const std::shared_ptr<evp_pkey_st>& shared() const { return m_key; }

private:
    explicit P256Key(std::shared_ptr<evp_pkey_st> key)
        : m_key(std::move(key))
    {}

    std::shared_ptr<evp_pkey_st> m_key; // a private key with its public point
};

// The few primitives the phone link and its checks need, on libcrypto in a
// module loaded at the first call. Every failure, a missing module's too,
// gives none (or false), never part of a result.
namespace Crypto {

// `count` bytes from the secure random source; none when it fails.
std::optional<QByteArray> random(int count);

// Whether `point` is an uncompressed point on P-256 (65 bytes).
bool onP256(const QByteArray& point);
// The 32-byte Diffie-Hellman secret of `mine` and the uncompressed `theirs`.
std::optional<QByteArray> ecdh(const P256Key& mine, const QByteArray& theirs);

// HKDF with HMAC-SHA-256: extract with `salt`, expand with `info` to `length` bytes.
std::optional<QByteArray> hkdfSha256(const QByteArray& salt, const QByteArray& key,
                                     const QByteArray& info, int length);

// AES-128-GCM without associated data: the ciphertext followed by the 16-byte tag.
std::optional<QByteArray> aes128GcmSeal(const QByteArray& key, const QByteArray& nonce,
                                        const QByteArray& plaintext);

// AES-256-GCM without associated data in its combined form: a fresh random
// 12-byte nonce, the ciphertext, the 16-byte tag.
std::optional<QByteArray> aes256GcmSeal(const QByteArray& key, const QByteArray& plaintext);
// Opens a combined box of aes256GcmSeal, checking its tag; none for another
// key, a changed byte or fewer than 28 bytes.
std::optional<QByteArray> aes256GcmOpen(const QByteArray& key, const QByteArray& box);

// ECDSA P-256 over SHA-256: the raw 64-byte r ‖ s.
std::optional<QByteArray> es256Sign(const P256Key& key, const QByteArray& message);
// Whether the raw r ‖ s signs `message` for the uncompressed public `point`.
bool es256Verify(const QByteArray& point, const QByteArray& message, const QByteArray& signature);

// Whether the 64-byte Ed25519 `signature` signs the `size` bytes at `data`
// for the raw 32-byte public key.
bool ed25519Verify(const QByteArray& publicKey, const unsigned char* data, std::size_t size,
                   const QByteArray& signature);

} // namespace Crypto
