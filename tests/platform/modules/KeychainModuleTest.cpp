#include "platform/modules/Keychain.h"
#include "support/ModuleProbe.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(KeychainModule, TheKeyringLibraryIsMappedOnTheFirstCallThatNeedsIt)
{
    // a session bus that is not there: the call fails fast, reaching no keyring
    QTemporaryDir dir;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(dir.filePath("bus")));
    const std::unique_ptr<Keychain> keychain = Keychain::createSystem();
    EXPECT_EQ(keychain->storage(), QStringLiteral("Secret Service (this user)"));
    EXPECT_FALSE(moduleMapped("keychain"));
    EXPECT_FALSE(keychain->available());
    EXPECT_TRUE(moduleMapped("keychain"));
}

TEST(KeychainModule, WithoutItsModuleTheKeyringAnswersAsUnreachable)
{
    ModulesAbsent absent;
    const std::unique_ptr<Keychain> keychain = Keychain::createSystem();
    const QString service = QStringLiteral("com.example.keychain-module-test");
    EXPECT_FALSE(keychain->available());
    EXPECT_TRUE(keychain->items(service).isEmpty());
    EXPECT_EQ(keychain->lookup(service, QStringLiteral("a")).kind,
              Keychain::Lookup::Kind::unreadable);
    const Keychain::Status stored =
        keychain->store(service, QStringLiteral("a"), QStringLiteral("A"), "secret");
    EXPECT_EQ(stored.code, Keychain::unavailable);
    EXPECT_EQ(stored.message, QStringLiteral("Secret Service unavailable: its module is missing."));
    EXPECT_EQ(keychain->removeItem(service, QStringLiteral("a")).code, Keychain::unavailable);
    keychain->remove(service);
    EXPECT_FALSE(moduleMapped("keychain"));
}
