#include "platform/modules/Crypto.h"

#include <gtest/gtest.h>

namespace {

// A box is a 12-byte nonce, the sealed bytes and a 16-byte tag: one changed
// bit anywhere, another key or a cut box, and it does not open.
TEST(AesGcmBox, OpensOnlyWholeAndWithItsKey)
{
    const QByteArray key = *Crypto::random(32);
    const QByteArray text = "Ines Marlow, B-204, 12,500";
    const QByteArray box = *Crypto::aes256GcmSeal(key, text);
    ASSERT_EQ(box.size(), 12 + text.size() + 16);
    EXPECT_EQ(Crypto::aes256GcmOpen(key, box), text);
    EXPECT_NE(Crypto::aes256GcmSeal(key, text), box) << "every box has a fresh nonce";

    struct Case
    {
        const char* name;
        qsizetype at;
    };
    const Case flips[] = {
        {"nonce", 0},
        {"first_sealed_byte", 12},
        {"last_sealed_byte", box.size() - 17},
        {"first_tag_byte", box.size() - 16},
        {"last_tag_byte", box.size() - 1},
    };
    for (const Case& c : flips) {
        SCOPED_TRACE(c.name);
        QByteArray tampered = box;
        tampered[c.at] = char(tampered[c.at] ^ 0x01);
        EXPECT_FALSE(Crypto::aes256GcmOpen(key, tampered));
    }
    EXPECT_FALSE(Crypto::aes256GcmOpen(*Crypto::random(32), box));
    EXPECT_FALSE(Crypto::aes256GcmOpen(key, box.chopped(1)));
    EXPECT_FALSE(Crypto::aes256GcmOpen(key, box.left(27)));
}

} // namespace
