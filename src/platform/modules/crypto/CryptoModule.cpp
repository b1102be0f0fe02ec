#include "platform/modules/CryptoApi.h"
#include "platform/modules/ModuleEntry.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/obj_mac.h>
#include <openssl/param_build.h>
#include <openssl/rand.h>

namespace {

// The module's own face of a P-256 key; the core wraps the shared key.
class P256Key
{
public:
    explicit P256Key(std::shared_ptr<evp_pkey_st> key)
        : m_key(std::move(key))
    {}
    static std::optional<P256Key> generate(bool compact);
    static std::optional<P256Key> fromRaw(const QByteArray& scalar);
    QByteArray raw() const;
    QByteArray publicPoint() const;
    evp_pkey_st* get() const { return m_key.get(); }
    const std::shared_ptr<evp_pkey_st>& shared() const { return m_key; }

private:
    std::shared_ptr<evp_pkey_st> m_key;
};

constexpr int kScalar = 32;
constexpr int kPoint = 65;
constexpr char kGroup[] = "prime256v1";

template <typename T, void (*Free)(T*)> struct Deleter
{
    void operator()(T* p) const { Free(p); }
};
using Bn = std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>>;
using BnCtx = std::unique_ptr<BN_CTX, Deleter<BN_CTX, BN_CTX_free>>;
using Group = std::unique_ptr<EC_GROUP, Deleter<EC_GROUP, EC_GROUP_free>>;
using Point = std::unique_ptr<EC_POINT, Deleter<EC_POINT, EC_POINT_free>>;
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using Pkey = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using ParamBld = std::unique_ptr<OSSL_PARAM_BLD, Deleter<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free>>;
using Params = std::unique_ptr<OSSL_PARAM, Deleter<OSSL_PARAM, OSSL_PARAM_free>>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX, EVP_MD_CTX_free>>;
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, Deleter<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free>>;
using Kdf = std::unique_ptr<EVP_KDF, Deleter<EVP_KDF, EVP_KDF_free>>;
using KdfCtx = std::unique_ptr<EVP_KDF_CTX, Deleter<EVP_KDF_CTX, EVP_KDF_CTX_free>>;
using Sig = std::unique_ptr<ECDSA_SIG, Deleter<ECDSA_SIG, ECDSA_SIG_free>>;

const unsigned char* bytes(const QByteArray& data)
{
    return reinterpret_cast<const unsigned char*>(data.constData());
}

unsigned char* bytes(QByteArray& data)
{
    return reinterpret_cast<unsigned char*>(data.data());
}

// Nothing of a failed call may linger for the next one to report.
template <typename T> std::optional<T> fail()
{
    ERR_clear_error();
    return std::nullopt;
}

Bn bn(const QByteArray& big)
{
    return Bn(BN_bin2bn(bytes(big), int(big.size()), nullptr));
}

std::optional<QByteArray> padded(const BIGNUM* n)
{
    QByteArray out(kScalar, '\0');
    if (BN_bn2binpad(n, bytes(out), kScalar) != kScalar)
        return fail<QByteArray>();
    return out;
}

Group p256()
{
    return Group(EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1));
}

// A key from OpenSSL's parameters: the group, and the point, and the scalar when given.
Pkey fromData(const QByteArray& point, const BIGNUM* scalar)
{
    ParamBld build(OSSL_PARAM_BLD_new());
    if (!build ||
        !OSSL_PARAM_BLD_push_utf8_string(build.get(), OSSL_PKEY_PARAM_GROUP_NAME, kGroup, 0) ||
        !OSSL_PARAM_BLD_push_octet_string(build.get(), OSSL_PKEY_PARAM_PUB_KEY, point.constData(),
                                          size_t(point.size())) ||
        (scalar && !OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_PRIV_KEY, scalar)))
        return nullptr;
    Params params(OSSL_PARAM_BLD_to_param(build.get()));
    PkeyCtx ctx(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    EVP_PKEY* key = nullptr;
    if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) <= 0 ||
        EVP_PKEY_fromdata(ctx.get(), &key, scalar ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY,
                          params.get()) <= 0)
        return nullptr;
    return Pkey(key);
}

// The public key of an uncompressed point, checked to lie on the curve.
Pkey publicKey(const QByteArray& point)
{
    if (point.size() != kPoint || point.at(0) != 0x04)
        return nullptr;
    Pkey key = fromData(point, nullptr);
    if (!key)
        return nullptr;
    PkeyCtx check(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
    if (!check || EVP_PKEY_public_check(check.get()) != 1)
        return nullptr;
    return key;
}

std::shared_ptr<evp_pkey_st> share(Pkey key)
{
    return std::shared_ptr<evp_pkey_st>(key.release(), EVP_PKEY_free);
}

std::optional<P256Key> P256Key::generate(bool compact)
{
    Pkey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    if (!key)
        return fail<P256Key>();
    const P256Key made(share(std::move(key)));
    if (!compact)
        return made;
    // y above p - y: the negated scalar gives the same x with the other y
    const QByteArray point = made.publicPoint();
    const QByteArray raw = made.raw();
    const Group group = p256();
    const Bn p(BN_new());
    const Bn order(BN_new());
    const BnCtx ctx(BN_CTX_new());
    if (point.size() != kPoint || raw.isEmpty() || !group || !p || !order || !ctx ||
        !EC_GROUP_get_curve(group.get(), p.get(), nullptr, nullptr, ctx.get()) ||
        !EC_GROUP_get_order(group.get(), order.get(), ctx.get()))
        return fail<P256Key>();
    const Bn y = bn(point.mid(1 + kScalar));
    const Bn other(BN_new());
    if (!y || !other || !BN_sub(other.get(), p.get(), y.get()))
        return fail<P256Key>();
    if (BN_cmp(y.get(), other.get()) <= 0)
        return made;
    const Bn d = bn(raw);
    const Bn negated(BN_new());
    if (!d || !negated || !BN_sub(negated.get(), order.get(), d.get()))
        return fail<P256Key>();
    const std::optional<QByteArray> flipped = padded(negated.get());
    return flipped ? fromRaw(*flipped) : std::nullopt;
}

std::optional<P256Key> P256Key::fromRaw(const QByteArray& scalar)
{
    if (scalar.size() != kScalar)
        return std::nullopt;
    const Group group = p256();
    const Bn d = bn(scalar);
    const Bn order(BN_new());
    const BnCtx ctx(BN_CTX_new());
    if (!group || !d || !order || !ctx || !EC_GROUP_get_order(group.get(), order.get(), ctx.get()))
        return fail<P256Key>();
    if (BN_is_zero(d.get()) || BN_cmp(d.get(), order.get()) >= 0)
        return std::nullopt;
    // from the scalar alone OpenSSL would make a key without its public point
    const Point pub(EC_POINT_new(group.get()));
    if (!pub || !EC_POINT_mul(group.get(), pub.get(), d.get(), nullptr, nullptr, ctx.get()))
        return fail<P256Key>();
    QByteArray point(kPoint, '\0');
    if (EC_POINT_point2oct(group.get(), pub.get(), POINT_CONVERSION_UNCOMPRESSED, bytes(point),
                           kPoint, ctx.get()) != size_t(kPoint))
        return fail<P256Key>();
    Pkey key = fromData(point, d.get());
    if (!key)
        return fail<P256Key>();
    return P256Key(share(std::move(key)));
}

QByteArray P256Key::raw() const
{
    BIGNUM* d = nullptr;
    if (!EVP_PKEY_get_bn_param(m_key.get(), OSSL_PKEY_PARAM_PRIV_KEY, &d)) {
        ERR_clear_error();
        return {};
    }
    const Bn owned(d);
    return padded(owned.get()).value_or(QByteArray());
}

QByteArray P256Key::publicPoint() const
{
    QByteArray point(kPoint, '\0');
    size_t length = 0;
    if (!EVP_PKEY_get_octet_string_param(m_key.get(), OSSL_PKEY_PARAM_PUB_KEY, bytes(point),
                                         size_t(point.size()), &length) ||
        length != size_t(kPoint) || point.at(0) != 0x04) {
        ERR_clear_error();
        return {};
    }
    return point;
}

std::optional<QByteArray> randomBytes(int count)
{
    QByteArray out(count, '\0');
    if (count < 0 || RAND_bytes(bytes(out), count) != 1)
        return fail<QByteArray>();
    return out;
}

bool onP256(const QByteArray& point)
{
    const bool ok = publicKey(point) != nullptr;
    ERR_clear_error();
    return ok;
}

std::optional<QByteArray> ecdh(const P256Key& mine, const QByteArray& theirs)
{
    const Pkey peer = publicKey(theirs);
    const PkeyCtx ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, mine.get(), nullptr));
    size_t length = 0;
    if (!peer || !ctx || EVP_PKEY_derive_init(ctx.get()) <= 0 ||
        EVP_PKEY_derive_set_peer(ctx.get(), peer.get()) <= 0 ||
        EVP_PKEY_derive(ctx.get(), nullptr, &length) <= 0 || length != size_t(kScalar))
        return fail<QByteArray>();
    QByteArray secret(kScalar, '\0');
    if (EVP_PKEY_derive(ctx.get(), bytes(secret), &length) <= 0 || length != size_t(kScalar))
        return fail<QByteArray>();
    return secret;
}

std::optional<QByteArray> hkdfSha256(const QByteArray& salt, const QByteArray& key,
                                     const QByteArray& info, int length)
{
    const Kdf kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr));
    const KdfCtx ctx(kdf ? EVP_KDF_CTX_new(kdf.get()) : nullptr);
    if (!ctx || length <= 0)
        return fail<QByteArray>();
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<char*>(key.constData()),
                                          size_t(key.size())),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<char*>(salt.constData()),
                                          size_t(salt.size())),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, const_cast<char*>(info.constData()),
                                          size_t(info.size())),
        OSSL_PARAM_construct_end(),
    };
    QByteArray out(length, '\0');
    if (EVP_KDF_derive(ctx.get(), bytes(out), size_t(length), params) <= 0)
        return fail<QByteArray>();
    return out;
}

std::optional<QByteArray> aes128GcmSeal(const QByteArray& key, const QByteArray& nonce,
                                        const QByteArray& plaintext)
{
    constexpr int kTag = 16;
    const CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (key.size() != 16 || nonce.size() != 12 || !ctx ||
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, int(nonce.size()), nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(nonce)) != 1)
        return fail<QByteArray>();
    QByteArray out(plaintext.size() + kTag, '\0');
    int written = 0;
    int last = 0;
    if (EVP_EncryptUpdate(ctx.get(), bytes(out), &written, bytes(plaintext),
                          int(plaintext.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), bytes(out) + written, &last) != 1 ||
        written + last != plaintext.size() ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTag, bytes(out) + written + last) !=
            1)
        return fail<QByteArray>();
    return out;
}

std::optional<QByteArray> aes256GcmSeal(const QByteArray& key, const QByteArray& plaintext)
{
    constexpr int kNonce = 12;
    constexpr int kTag = 16;
    const std::optional<QByteArray> nonce = randomBytes(kNonce);
    const CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (key.size() != 32 || !nonce || !ctx ||
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(*nonce)) != 1)
        return fail<QByteArray>();
    QByteArray out = *nonce + QByteArray(plaintext.size() + kTag, '\0');
    unsigned char* body = bytes(out) + kNonce;
    int written = 0;
    int last = 0;
    if (EVP_EncryptUpdate(ctx.get(), body, &written, bytes(plaintext), int(plaintext.size())) !=
            1 ||
        EVP_EncryptFinal_ex(ctx.get(), body + written, &last) != 1 ||
        written + last != plaintext.size() ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTag, body + written + last) != 1)
        return fail<QByteArray>();
    return out;
}

std::optional<QByteArray> aes256GcmOpen(const QByteArray& key, const QByteArray& box)
{
    constexpr int kNonce = 12;
    constexpr int kTag = 16;
    if (key.size() != 32 || box.size() < kNonce + kTag)
        return std::nullopt;
    const qsizetype length = box.size() - kNonce - kTag;
    QByteArray sealed = box.mid(kNonce, length);
    QByteArray tag = box.right(kTag);
    const QByteArray nonce = box.left(kNonce);
    const CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(nonce)) != 1)
        return fail<QByteArray>();
    QByteArray out(length, '\0');
    int written = 0;
    int last = 0;
    if (EVP_DecryptUpdate(ctx.get(), bytes(out), &written, bytes(sealed), int(length)) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTag, bytes(tag)) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), bytes(out) + written, &last) != 1 ||
        written + last != length)
        return fail<QByteArray>();
    return out;
}

std::optional<QByteArray> es256Sign(const P256Key& key, const QByteArray& message)
{
    const MdCtx ctx(EVP_MD_CTX_new());
    size_t length = 0;
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &length, bytes(message), size_t(message.size())) != 1)
        return fail<QByteArray>();
    QByteArray der(qsizetype(length), '\0');
    if (EVP_DigestSign(ctx.get(), bytes(der), &length, bytes(message), size_t(message.size())) != 1)
        return fail<QByteArray>();
    // JWS wants the two numbers side by side, not OpenSSL's DER sequence
    const unsigned char* at = bytes(der);
    const Sig sig(d2i_ECDSA_SIG(nullptr, &at, long(length)));
    if (!sig)
        return fail<QByteArray>();
    const BIGNUM* r = nullptr;
    const BIGNUM* s = nullptr;
    ECDSA_SIG_get0(sig.get(), &r, &s);
    const std::optional<QByteArray> rb = padded(r);
    const std::optional<QByteArray> sb = padded(s);
    if (!rb || !sb)
        return std::nullopt;
    return *rb + *sb;
}

bool es256Verify(const QByteArray& point, const QByteArray& message, const QByteArray& signature)
{
    const Pkey key = publicKey(point);
    Sig sig(ECDSA_SIG_new());
    if (!key || !sig || signature.size() != 2 * kScalar) {
        ERR_clear_error();
        return false;
    }
    Bn r = bn(signature.left(kScalar));
    Bn s = bn(signature.mid(kScalar));
    if (!r || !s || !ECDSA_SIG_set0(sig.get(), r.get(), s.get())) {
        ERR_clear_error();
        return false;
    }
    // the signature owns them now
    r.release();
    s.release();
    unsigned char* der = nullptr;
    const int length = i2d_ECDSA_SIG(sig.get(), &der);
    const MdCtx ctx(EVP_MD_CTX_new());
    const bool ok =
        length > 0 && ctx &&
        EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) == 1 &&
        EVP_DigestVerify(ctx.get(), der, size_t(length), bytes(message), size_t(message.size())) ==
            1;
    OPENSSL_free(der);
    ERR_clear_error();
    return ok;
}

bool ed25519Verify(const QByteArray& publicKey, const unsigned char* data, std::size_t size,
                   const QByteArray& signature)
{
    if (publicKey.size() != 32 || signature.size() != 64)
        return false;
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char*>(publicKey.constData()),
                                    32),
        &EVP_PKEY_free);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(),
                                                                      &EVP_MD_CTX_free);
    if (!key || !ctx)
        return false;
    // Ed25519 hashes by itself, in one shot: no digest is named
    if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    const bool ok =
        EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                         64, data, size) == 1;
    ERR_clear_error();
    return ok;
}

class CryptoModule final : public CryptoApi
{
public:
    std::shared_ptr<evp_pkey_st> generate(bool compact) override
    {
        const std::optional<P256Key> key = P256Key::generate(compact);
        return key ? key->shared() : nullptr;
    }
    std::shared_ptr<evp_pkey_st> fromRaw(const QByteArray& scalar) override
    {
        const std::optional<P256Key> key = P256Key::fromRaw(scalar);
        return key ? key->shared() : nullptr;
    }
    QByteArray raw(const std::shared_ptr<evp_pkey_st>& key) override { return P256Key(key).raw(); }
    QByteArray publicPoint(const std::shared_ptr<evp_pkey_st>& key) override
    {
        return P256Key(key).publicPoint();
    }
    std::optional<QByteArray> random(int count) override { return randomBytes(count); }
    bool onP256(const QByteArray& point) override { return ::onP256(point); }
    std::optional<QByteArray> ecdh(const std::shared_ptr<evp_pkey_st>& mine,
                                   const QByteArray& theirs) override
    {
        return ::ecdh(P256Key(mine), theirs);
    }
    std::optional<QByteArray> hkdfSha256(const QByteArray& salt, const QByteArray& key,
                                         const QByteArray& info, int length) override
    {
        return ::hkdfSha256(salt, key, info, length);
    }
    std::optional<QByteArray> aes128GcmSeal(const QByteArray& key, const QByteArray& nonce,
                                            const QByteArray& plaintext) override
    {
        return ::aes128GcmSeal(key, nonce, plaintext);
    }
    std::optional<QByteArray> aes256GcmSeal(const QByteArray& key,
                                            const QByteArray& plaintext) override
    {
        return ::aes256GcmSeal(key, plaintext);
    }
    std::optional<QByteArray> aes256GcmOpen(const QByteArray& key, const QByteArray& box) override
    {
        return ::aes256GcmOpen(key, box);
    }
    std::optional<QByteArray> es256Sign(const std::shared_ptr<evp_pkey_st>& key,
                                        const QByteArray& message) override
    {
        return ::es256Sign(P256Key(key), message);
    }
    bool es256Verify(const QByteArray& point, const QByteArray& message,
                     const QByteArray& signature) override
    {
        return ::es256Verify(point, message, signature);
    }
    bool ed25519Verify(const QByteArray& publicKey, const unsigned char* data, std::size_t size,
                       const QByteArray& signature) override
    {
        return ::ed25519Verify(publicKey, data, size, signature);
    }
};

CryptoModule g_module;

} // namespace

OMBRY_MODULE_ENTRY(crypto, CryptoApi, g_module)
