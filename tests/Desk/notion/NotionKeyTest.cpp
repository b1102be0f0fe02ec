#include "Desk/notion/NotionKey.h"

#include "fakes/FakeKeychain.h"
#include "support/FilesHolding.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

const QString kService = QStringLiteral("com.pendrel.tamrish.notion");

} // namespace

TEST(NotionKey, SavedKeyLoadsAgainAndClearForgetsIt)
{
    FakeKeychain keychain;
    keychain.stored.insert({kService, QStringLiteral("old")},
                           {QStringLiteral("old"), QByteArrayLiteral("secret_old"), 1});
    NotionKey key(keychain);
    EXPECT_EQ(key.save(QStringLiteral("secret_new")), std::nullopt);
    EXPECT_EQ(NotionKey(keychain).load(), QStringLiteral("secret_new"));
    EXPECT_EQ(keychain.items(kService).size(), 1); // the older item is gone
    key.clear();
    EXPECT_EQ(key.load(), std::nullopt);
}

TEST(NotionKey, EmptyOrBrokenSecretsAreNoKey)
{
    FakeKeychain keychain;
    keychain.stored.insert({kService, QStringLiteral("a")},
                           {QStringLiteral("a"), QByteArray("\xff\xfe", 2), 3});
    keychain.stored.insert({kService, QStringLiteral("b")}, {QStringLiteral("b"), {}, 2});
    NotionKey key(keychain);
    EXPECT_EQ(key.load(), std::nullopt);
    keychain.stored.insert({kService, QStringLiteral("c")},
                           {QStringLiteral("c"), QByteArrayLiteral("k"), 1});
    EXPECT_EQ(key.load(), QStringLiteral("k"));
}

TEST(NotionKey, WithoutAKeyringSavingFailsAndNothingReachesDisk)
{
    FakeKeychain keychain;
    keychain.stored.insert({kService, QStringLiteral("notion")},
                           {QStringLiteral("notion"), QByteArrayLiteral("kept"), 1});
    keychain.storeAnswer = {Keychain::locked, QStringLiteral("the keyring is locked")};
    NotionKey key(keychain);
    const auto error = key.save(QStringLiteral("secret_xyz_4242"));
    ASSERT_TRUE(error);
    EXPECT_EQ(NotionKey::failure(*error),
              QStringLiteral("The key could not go to the keyring (the keyring is locked)"));
    EXPECT_EQ(key.load(), QStringLiteral("kept")); // the failed write lost nothing

    keychain.reachable = false;
    EXPECT_TRUE(key.save(QStringLiteral("secret_xyz_4242")));
    EXPECT_EQ(filesHolding(QDir::homePath(), "secret_xyz_4242"), QStringList());
}
