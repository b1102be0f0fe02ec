#pragma once

// A browser's side of a push subscription, written from RFC 8291 on libcrypto
// alone: its own key pair and auth secret, and the decryption of a body.
#include <QByteArray>
#include <QtEndian>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <memory>
#include <optional>

class PushReceiver
{
public:
    PushReceiver()
        : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"), EVP_PKEY_free)
        , m_auth(16, '\0')
    {
        RAND_bytes(reinterpret_cast<unsigned char*>(m_auth.data()), 16);
        unsigned char point[65];
        size_t length = 0;
        EVP_PKEY_get_octet_string_param(m_key.get(), OSSL_PKEY_PARAM_PUB_KEY, point, sizeof point,
                                        &length);
        m_public = QByteArray(reinterpret_cast<const char*>(point), qsizetype(length));
    }

    const QByteArray& publicPoint() const { return m_public; }
    const QByteArray& auth() const { return m_auth; }

    // The payload of one aes128gcm record; none when anything fails to open.
    std::optional<QByteArray> open(const QByteArray& body) const
    {
        if (body.size() < 21 + 65 + 16 + 1)
            return std::nullopt;
        const QByteArray salt = body.left(16);
        if (qFromBigEndian<quint32>(body.constData() + 16) != 4096 || body.at(20) != 65)
            return std::nullopt;
        const QByteArray asPublic = body.mid(21, 65);
        const QByteArray record = body.mid(86);

        const std::optional<QByteArray> secret = agree(asPublic);
        if (!secret)
            return std::nullopt;
        const QByteArray prkKey = hmac(m_auth, *secret);
        QByteArray keyInfo("WebPush: info");
        keyInfo += '\0';
        keyInfo += m_public + asPublic;
        const QByteArray ikm = hmac(prkKey, keyInfo + '\x01');
        const QByteArray prk = hmac(salt, ikm);
        const QByteArray cek =
            hmac(prk, QByteArray("Content-Encoding: aes128gcm\0\x01", 29)).left(16);
        const QByteArray nonce =
            hmac(prk, QByteArray("Content-Encoding: nonce\0\x01", 25)).left(12);

        const QByteArray sealed = record.left(record.size() - 16);
        QByteArray tag = record.right(16);
        QByteArray plain(sealed.size(), '\0');
        std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                            EVP_CIPHER_CTX_free);
        int n = 0;
        int last = 0;
        if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_gcm(), nullptr, u(cek), u(nonce)) != 1 ||
            EVP_DecryptUpdate(ctx.get(), u(plain), &n, u(sealed), int(sealed.size())) != 1 ||
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, 16, tag.data()) != 1 ||
            EVP_DecryptFinal_ex(ctx.get(), u(plain) + n, &last) != 1)
            return std::nullopt;
        // the last record ends in its delimiter
        if (plain.isEmpty() || plain.back() != '\x02')
            return std::nullopt;
        plain.chop(1);
        return plain;
    }

private:
    static unsigned char* u(QByteArray& b) { return reinterpret_cast<unsigned char*>(b.data()); }
    static const unsigned char* u(const QByteArray& b)
    {
        return reinterpret_cast<const unsigned char*>(b.constData());
    }

    static QByteArray hmac(const QByteArray& key, const QByteArray& data)
    {
        unsigned char out[32];
        unsigned int length = 0;
        HMAC(EVP_sha256(), key.constData(), int(key.size()), u(data), size_t(data.size()), out,
             &length);
        return QByteArray(reinterpret_cast<const char*>(out), int(length));
    }

    std::optional<QByteArray> agree(const QByteArray& point) const
    {
        std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> make(
            EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr), EVP_PKEY_CTX_free);
        char group[] = "prime256v1";
        const OSSL_PARAM params[] = {
            OSSL_PARAM_construct_utf8_string(OSSL_PKEY_PARAM_GROUP_NAME, group, 0),
            OSSL_PARAM_construct_octet_string(OSSL_PKEY_PARAM_PUB_KEY,
                                              const_cast<char*>(point.constData()),
                                              size_t(point.size())),
            OSSL_PARAM_construct_end()};
        EVP_PKEY* peer = nullptr;
        if (EVP_PKEY_fromdata_init(make.get()) <= 0 ||
            EVP_PKEY_fromdata(make.get(), &peer, EVP_PKEY_PUBLIC_KEY,
                              const_cast<OSSL_PARAM*>(params)) <= 0)
            return std::nullopt;
        std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> owned(peer, EVP_PKEY_free);
        std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> derive(
            EVP_PKEY_CTX_new_from_pkey(nullptr, m_key.get(), nullptr), EVP_PKEY_CTX_free);
        QByteArray secret(32, '\0');
        size_t length = 32;
        if (EVP_PKEY_derive_init(derive.get()) <= 0 ||
            EVP_PKEY_derive_set_peer(derive.get(), peer) <= 0 ||
            EVP_PKEY_derive(derive.get(), u(secret), &length) <= 0 || length != 32)
            return std::nullopt;
        return secret;
    }

    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> m_key;
    QByteArray m_auth;
    QByteArray m_public;
};
