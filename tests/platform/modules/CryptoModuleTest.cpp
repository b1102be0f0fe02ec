#include "platform/modules/Crypto.h"
#include "support/ModuleProbe.h"

#include <gtest/gtest.h>

TEST(CryptoModule, LibcryptoIsMappedOnTheFirstCallThatNeedsIt)
{
    EXPECT_FALSE(moduleMapped("crypto"));
    const std::optional<QByteArray> key = Crypto::random(32);
    ASSERT_TRUE(key);
    EXPECT_TRUE(moduleMapped("crypto"));
    const std::optional<QByteArray> box = Crypto::aes256GcmSeal(*key, "journal");
    ASSERT_TRUE(box);
    EXPECT_EQ(Crypto::aes256GcmOpen(*key, *box), QByteArray("journal"));
}

TEST(CryptoModule, WithoutItsModuleEveryCallFails)
{
    ModulesAbsent absent;
    const QByteArray key(32, 'k');
    EXPECT_FALSE(Crypto::random(16));
    EXPECT_FALSE(P256Key::generate());
    EXPECT_FALSE(P256Key::fromRaw(key));
    EXPECT_FALSE(Crypto::aes256GcmSeal(key, "x"));
    EXPECT_FALSE(Crypto::hkdfSha256("salt", key, "info", 16));
    const QByteArray data("signed");
    EXPECT_FALSE(Crypto::ed25519Verify(key, reinterpret_cast<const unsigned char*>(data.data()),
                                       std::size_t(data.size()), QByteArray(64, 's')));
    EXPECT_FALSE(moduleMapped("crypto"));
}
