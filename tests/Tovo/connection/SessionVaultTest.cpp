#include "TestPrint.h"
#include "Tovo/connection/KeychainVault.h"
#include "Tovo/connection/SessionStore.h"
#include "Tovo/connection/TovoBase.h"
#include "fakes/FakeKeychain.h"

#include <gtest/gtest.h>

namespace {

const QString kService = QStringLiteral("com.pendrel.tamrish.kesh.local-test");

TovoSession sessionOf(const char* login, std::optional<QString> id = std::nullopt)
{
    return TovoSession{
        QStringLiteral("tok-") + login, login,         "Name",
        "2099-01-01T00:00:00.000Z",     std::move(id), "127.0.0.1:4545 — local test server"};
}

TEST(SessionJson, KeepsFieldOrderAndLeavesAnAbsentIdOut)
{
    EXPECT_EQ(
        SessionJson::encode(sessionOf("o")),
        R"({"token":"tok-o","login":"o","name":"Name","expiresAt":"2099-01-01T00:00:00.000Z",)"
        R"("base":"127.0.0.1:4545 — local test server"})");
    for (const TovoSession& s : {sessionOf("o"), sessionOf("o", QStringLiteral("S1"))})
        EXPECT_EQ(SessionJson::decode(SessionJson::encode(s)), s);
}

TEST(SessionJson, RefusesARecordMissingARequiredKey)
{
    const char* const broken[] = {
        R"({"token":"t","login":"o","name":"N","expiresAt":""})",          // no base
        R"({"login":"o","name":"N","expiresAt":"","base":"b"})",           // no token
        R"({"token":"t","login":"o","name":"N","expiresAt":"","base":1})", // base not text
        R"({"token":"t","login":"o","name":"N","expiresAt":"","base":"b","sessionId":5})",
        R"([])",
        "not json",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        EXPECT_EQ(SessionJson::decode(text), std::nullopt);
    }
}

TEST(VaultError, DescribesStatusAndMessage)
{
    EXPECT_EQ((VaultError{2, "the default keyring is locked"}).description(),
              "Keychain error 2 (the default keyring is locked)");
    EXPECT_EQ((VaultError{-25300, {}}).description(), "Keychain error -25300 (?)");
}

struct VaultRig
{
    std::shared_ptr<FakeKeychain> keychain = std::make_shared<FakeKeychain>();
    KeychainVault vault{kService, keychain};
};

TEST(KeychainVault, KeepsOneItemAndSaysWhere)
{
    VaultRig rig;
    EXPECT_EQ(rig.vault.storage(), "not stored");
    EXPECT_EQ(rig.vault.save(sessionOf("first")), VaultSave::kept());
    EXPECT_EQ(rig.vault.save(sessionOf("second")), VaultSave::kept());
    EXPECT_EQ(rig.keychain->stored.size(), 1);
    EXPECT_EQ(rig.keychain->stored.firstKey(), qMakePair(kService, QStringLiteral("second")));
    EXPECT_EQ(rig.vault.storage(), "Secret Service (this user)");

    KeychainVault relaunched(kService, rig.keychain);
    EXPECT_EQ(relaunched.load(), sessionOf("second"));
    EXPECT_EQ(relaunched.storage(), "Secret Service (this user)");

    relaunched.clear();
    EXPECT_TRUE(rig.keychain->stored.isEmpty());
    EXPECT_EQ(relaunched.storage(), "not stored");
    relaunched.clear(); // an empty keyring clears fine
    EXPECT_EQ(relaunched.load(), std::nullopt);
}

TEST(KeychainVault, AFailedWriteKeepsTheSessionAlreadyKept)
{
    VaultRig rig;
    ASSERT_EQ(rig.vault.save(sessionOf("first")), VaultSave::kept());
    rig.keychain->storeAnswer = {Keychain::failed, QStringLiteral("disk full")};
    EXPECT_EQ(rig.vault.save(sessionOf("second")),
              VaultSave::failed({Keychain::failed, QStringLiteral("disk full")}));
    EXPECT_EQ(KeychainVault(kService, rig.keychain).load(), sessionOf("first"));
}

TEST(KeychainVault, WithoutAKeyringHoldsTheSessionInMemoryOnly)
{
    VaultRig rig;
    rig.keychain->reachable = false;
    const VaultSave saved = rig.vault.save(sessionOf("o"));
    EXPECT_EQ(saved.kind, VaultSave::Kind::memoryOnly);
    EXPECT_EQ(saved.error.status, Keychain::unavailable);
    EXPECT_EQ(rig.vault.storage(), "memory");
    EXPECT_EQ(rig.vault.load(), sessionOf("o"));
    rig.vault.clear();
    EXPECT_EQ(rig.vault.load(), std::nullopt);
    EXPECT_EQ(rig.vault.storage(), "not stored");
}

TEST(KeychainVault, SkipsAnItemThatDoesNotDecode)
{
    VaultRig rig;
    rig.keychain->stored.insert({kService, "o"}, KeychainItem{"o", R"({"token":"t"})", 5});
    EXPECT_EQ(rig.vault.load(), std::nullopt);
    EXPECT_EQ(rig.vault.storage(), "not stored");
}

TEST(KeychainVault, TheTestServerNeverSeesTheRealSession)
{
    const auto keychain = std::make_shared<FakeKeychain>();
    const TovoBase local = *TovoBase::loopback("http://127.0.0.1:4545");
    KeychainVault real(TovoBase::production().vaultService(), keychain);
    KeychainVault test(local.vaultService(), keychain);
    ASSERT_EQ(real.save(sessionOf("owner")), VaultSave::kept());
    EXPECT_EQ(test.load(), std::nullopt);
    test.clear();
    EXPECT_EQ(real.load(), sessionOf("owner"));
}

} // namespace

namespace {

// The test main points the session bus at a missing socket.
TEST(SecretServiceKeychain, WithoutABusReportsUnavailableAndKeepsNothing)
{
    const auto keychain = Keychain::createSystem();
    EXPECT_FALSE(keychain->available());
    const Keychain::Status status =
        keychain->store(kService, "o", KeychainVault::label, SessionJson::encode(sessionOf("o")));
    EXPECT_EQ(status.code, Keychain::unavailable);
    EXPECT_FALSE(status.message.isEmpty());
    EXPECT_TRUE(keychain->items(kService).isEmpty());
    keychain->remove(kService); // nothing to reach, nothing to fail
}

} // namespace
