// The journal's key in a real Secret Service: a gnome-keyring of the test's
// own in a private session (scripts/keyring-run through tests/e2e/keyring-test).
#include "Desk/journal/FilStore.h"
#include "Desk/journal/FilVault.h"
#include "fakes/FakeWorkQueue.h"
#include "platform/modules/Crypto.h"
#include "platform/modules/Keychain.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QDateTime kStart(QDate(2026, 10, 8), QTime(9, 0), Qt::UTC);
const QString kSecrets = QStringLiteral("org.freedesktop.secrets");
const QString kSecretPath = QStringLiteral("/org/freedesktop/secrets");
const QString kSecretService = QStringLiteral("org.freedesktop.Secret.Service");

// The journal's items, locked or not, as the Secret Service lists them.
int journalItems()
{
    qDBusRegisterMetaType<QMap<QString, QString>>();
    QDBusMessage m = QDBusMessage::createMethodCall(kSecrets, kSecretPath, kSecretService,
                                                    QStringLiteral("SearchItems"));
    const QMap<QString, QString> attributes{{"service", FilVault::kService},
                                            {"account", FilVault::kAccount}};
    m << QVariant::fromValue(attributes);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(m);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
        return -1;
    int n = 0;
    for (const QVariant& list : reply.arguments())
        n += int(qdbus_cast<QList<QDBusObjectPath>>(list).size());
    return n;
}

struct FilKeyringRig
{
    QTemporaryDir dir;
    FakeWorkQueue queue;
    QString file = dir.filePath(QStringLiteral("fil.sealed"));

    std::unique_ptr<FilStore> store()
    {
        return std::make_unique<FilStore>(
            queue, [this] { return kStart.addMSecs(qint64(queue.now * 1000)); },
            std::shared_ptr<Keychain>(Keychain::createSystem()), file);
    }
    FilRow row(const QString& title) const
    {
        return {FilRow::newId(),        kStart,      QStringLiteral("note"), title, QString(),
                QStringLiteral("bell"), std::nullopt};
    }
};

TEST(FilKeyring, ANewStoreReadsTheRowsBack)
{
    FilKeyringRig rig;
    auto first = rig.store();
    first->add(rig.row(QStringLiteral("Timer done")));
    rig.queue.advance(2);
    ASSERT_TRUE(QFileInfo::exists(rig.file));
    EXPECT_EQ(journalItems(), 1);

    auto again = rig.store();
    again->load();
    EXPECT_EQ(again->rows(), first->rows());
    EXPECT_EQ(journalItems(), 1) << "the key is read, not made again";
    const auto keychain = Keychain::createSystem();
    const Keychain::Lookup key = keychain->lookup(FilVault::kService, FilVault::kAccount);
    ASSERT_EQ(key.kind, Keychain::Lookup::Kind::found);
    QFile f(rig.file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(Crypto::aes256GcmOpen(key.secret, f.readAll()));
}

// Runs in a keyring of its own: nothing unlocks it again without a person.
TEST(FilKeyringLocked, ALockedCollectionKeepsTheJournalInMemory)
{
    const auto keychain = Keychain::createSystem();
    // the default collection exists once something was stored in it
    ASSERT_TRUE(keychain->store(QStringLiteral("com.pendrel.tamrish.test"), "x", "t", "s").isOk());
    QDBusMessage m = QDBusMessage::createMethodCall(kSecrets, kSecretPath, kSecretService,
                                                    QStringLiteral("Lock"));
    m << QVariant::fromValue(QList<QDBusObjectPath>{
        QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/aliases/default"))});
    ASSERT_EQ(QDBusConnection::sessionBus().call(m).type(), QDBusMessage::ReplyMessage);

    FilKeyringRig rig;
    auto store = rig.store();
    store->add(rig.row(QStringLiteral("Timer done")));
    rig.queue.advance(5);
    EXPECT_EQ(store->rows().size(), 1);
    EXPECT_EQ(store->disk(), FilStore::Disk::closed);
    EXPECT_FALSE(QFileInfo::exists(rig.file));
    EXPECT_EQ(journalItems(), 0);
}

} // namespace
