#include "platform/modules/Crypto.h"

#include "platform/modules/CryptoApi.h"
#include "platform/modules/ModuleLoader.h"

namespace {

// The module, loaded at the first call and kept by the loader; without it
// every call fails.
CryptoApi* api()
{
    return loadModule<CryptoApi>("crypto");
}

} // namespace

std::optional<P256Key> P256Key::generate(bool compact)
{
    CryptoApi* c = api();
    std::shared_ptr<evp_pkey_st> key = c ? c->generate(compact) : nullptr;
    return key ? std::optional<P256Key>(P256Key(std::move(key))) : std::nullopt;
}

std::optional<P256Key> P256Key::fromRaw(const QByteArray& scalar)
{
    CryptoApi* c = api();
    std::shared_ptr<evp_pkey_st> key = c ? c->fromRaw(scalar) : nullptr;
    return key ? std::optional<P256Key>(P256Key(std::move(key))) : std::nullopt;
}

QByteArray P256Key::raw() const
{
    // a key exists only once the module was loaded
    return api()->raw(m_key);
}

QByteArray P256Key::publicPoint() const
{
    return api()->publicPoint(m_key);
}

namespace Crypto {

std::optional<QByteArray> random(int count)
{
    CryptoApi* c = api();
    return c ? c->random(count) : std::nullopt;
}

bool onP256(const QByteArray& point)
{
    CryptoApi* c = api();
    return c && c->onP256(point);
}

std::optional<QByteArray> ecdh(const P256Key& mine, const QByteArray& theirs)
{
    return api()->ecdh(mine.shared(), theirs);
}

std::optional<QByteArray> hkdfSha256(const QByteArray& salt, const QByteArray& key,
                                     const QByteArray& info, int length)
{
    CryptoApi* c = api();
    return c ? c->hkdfSha256(salt, key, info, length) : std::nullopt;
}

std::optional<QByteArray> aes128GcmSeal(const QByteArray& key, const QByteArray& nonce,
                                        const QByteArray& plaintext)
{
    CryptoApi* c = api();
    return c ? c->aes128GcmSeal(key, nonce, plaintext) : std::nullopt;
}

std::optional<QByteArray> aes256GcmSeal(const QByteArray& key, const QByteArray& plaintext)
{
    CryptoApi* c = api();
    return c ? c->aes256GcmSeal(key, plaintext) : std::nullopt;
}

std::optional<QByteArray> aes256GcmOpen(const QByteArray& key, const QByteArray& box)
{
    CryptoApi* c = api();
    return c ? c->aes256GcmOpen(key, box) : std::nullopt;
}

std::optional<QByteArray> es256Sign(const P256Key& key, const QByteArray& message)
{
    return api()->es256Sign(key.shared(), message);
}

bool es256Verify(const QByteArray& point, const QByteArray& message, const QByteArray& signature)
{
    CryptoApi* c = api();
    return c && c->es256Verify(point, message, signature);
}

bool ed25519Verify(const QByteArray& publicKey, const unsigned char* data, std::size_t size,
                   const QByteArray& signature)
{
    CryptoApi* c = api();
    return c && c->ed25519Verify(publicKey, data, size, signature);
}

} // namespace Crypto
