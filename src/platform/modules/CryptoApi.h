#pragma once

#include <QByteArray>

#include <cstddef>
#include <memory>
#include <optional>

struct evp_pkey_st;

// The primitives of platform/modules/Crypto on libcrypto, a module: libcrypto is
// mapped on the first call that needs it, never at start. Keys are shared
// EVP keys whose deleter lives in the module.
struct CryptoApi
{
    static constexpr int version = 1;
    virtual ~CryptoApi() = default;
    // null on a failure
    virtual std::shared_ptr<evp_pkey_st> generate(bool compact) = 0;
    virtual std::shared_ptr<evp_pkey_st> fromRaw(const QByteArray& scalar) = 0;
    virtual QByteArray raw(const std::shared_ptr<evp_pkey_st>& key) = 0;
    virtual QByteArray publicPoint(const std::shared_ptr<evp_pkey_st>& key) = 0;
    virtual std::optional<QByteArray> random(int count) = 0;
    virtual bool onP256(const QByteArray& point) = 0;
    virtual std::optional<QByteArray> ecdh(const std::shared_ptr<evp_pkey_st>& mine,
                                           const QByteArray& theirs) = 0;
    virtual std::optional<QByteArray> hkdfSha256(const QByteArray& salt, const QByteArray& key,
                                                 const QByteArray& info, int length) = 0;
    virtual std::optional<QByteArray> aes128GcmSeal(const QByteArray& key, const QByteArray& nonce,
                                                    const QByteArray& plaintext) = 0;
    virtual std::optional<QByteArray> aes256GcmSeal(const QByteArray& key,
                                                    const QByteArray& plaintext) = 0;
    virtual std::optional<QByteArray> aes256GcmOpen(const QByteArray& key,
                                                    const QByteArray& box) = 0;
    virtual std::optional<QByteArray> es256Sign(const std::shared_ptr<evp_pkey_st>& key,
                                                const QByteArray& message) = 0;
    virtual bool es256Verify(const QByteArray& point, const QByteArray& message,
                             const QByteArray& signature) = 0;
    virtual bool ed25519Verify(const QByteArray& publicKey, const unsigned char* data,
                               std::size_t size, const QByteArray& signature) = 0;
};
