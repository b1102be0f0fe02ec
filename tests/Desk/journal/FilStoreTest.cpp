#include "Desk/journal/FilStore.h"

#include "Desk/journal/FilVault.h"
#include "base/Json.h"
#include "fakes/FakeKeychain.h"
#include "fakes/FakeWorkQueue.h"
#include "platform/modules/Crypto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

namespace {

const QDateTime kStart(QDate(2026, 10, 8), QTime(9, 0), Qt::UTC);

FilRow row(const QString& title, std::optional<QString> ref, double at)
{
    return {
        FilRow::newId(),         kStart.addMSecs(qint64(at * 1000)), QStringLiteral("reply"), title,
        QStringLiteral("B-204"), QStringLiteral("bubble.left.fill"), std::move(ref)};
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Stores on one folder, one keyring and one clock, as successive launches.
struct FilStoreRig
{
    QTemporaryDir dir;
    FakeWorkQueue queue;
    std::shared_ptr<FakeKeychain> keychain = std::make_shared<FakeKeychain>();
    QString file = dir.filePath(QStringLiteral("fil.sealed"));

    std::unique_ptr<FilStore> store()
    {
        return std::make_unique<FilStore>(
            queue, [this] { return kStart.addMSecs(qint64(queue.now * 1000)); }, keychain, file);
    }
    QByteArray key()
    {
        return keychain->stored.value({FilVault::kService, FilVault::kAccount}).secret;
    }
    // A key in the keyring before the first launch, and a file sealed under it.
    QByteArray seed(const QByteArray& json)
    {
        const QByteArray k = *Crypto::random(32);
        keychain->stored.insert({FilVault::kService, FilVault::kAccount},
                                KeychainItem{FilVault::kAccount, k, 1});
        return *Crypto::aes256GcmSeal(k, json);
    }
    QStringList asideNames() const
    {
        return QDir(dir.path())
            .entryList({QStringLiteral("fil.sealed.unreadable-*")}, QDir::Files, QDir::Name);
    }
};

TEST(FilStore, RowsRestSealedAndComeBack)
{
    FilStoreRig rig;
    {
        auto store = rig.store();
        store->add(row(QStringLiteral("Ines Marlow"), QStringLiteral("m1"), 0));
        store->add(row(QStringLiteral("Quai Halvorsen"), std::nullopt, 0.5));
        rig.queue.advance(2.0);
    }
    ASSERT_EQ(rig.key().size(), 32);
    const QByteArray box = bytesOf(rig.file);
    ASSERT_GE(box.size(), 28);
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(rig.file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    for (const char* word : {"Ines", "Marlow", "Halvorsen", "B-204", "reply"})
        EXPECT_FALSE(box.contains(word)) << word;

    const std::optional<QByteArray> plain = Crypto::aes256GcmOpen(rig.key(), box);
    ASSERT_TRUE(plain);
    const auto json = nlohmann::json::parse(plain->toStdString());
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json[0]["ref"], "m1");
    EXPECT_FALSE(json[1].contains("ref"));
    EXPECT_TRUE(json[0]["t"].is_number_float());
    EXPECT_DOUBLE_EQ(json[0]["t"].get<double>(), FilRow::toReference(kStart));

    auto again = rig.store();
    again->load();
    ASSERT_EQ(again->rows().size(), 2);
    EXPECT_EQ(again->rows()[0].title, "Ines Marlow");
    EXPECT_EQ(again->rows()[0].ref, QStringLiteral("m1"));
    EXPECT_EQ(again->rows()[1].ref, std::nullopt);
    EXPECT_EQ(again->rows()[1].t, kStart.addMSecs(500));
}

TEST(FilStore, NullRefAndUnknownKeysRead)
{
    FilStoreRig rig;
    const double t = FilRow::toReference(kStart) - 0.75;
    write(rig.file, rig.seed(QByteArray(R"([{"id":"A","t":)") + QByteArray::number(t, 'f', 2) +
                             R"(,"kind":"lead","title":"New enquiry","line":"",)"
                             R"("symbol":"envelope.badge.fill","ref":null,"extra":1}])"));
    auto store = rig.store();
    store->load();
    ASSERT_EQ(store->rows().size(), 1);
    EXPECT_EQ(store->rows()[0].ref, std::nullopt);
    EXPECT_EQ(store->rows()[0].t, kStart.addMSecs(-750));
    EXPECT_EQ(store->disk(), FilStore::Disk::opened);
}

// Every file that reads but does not open is an empty journal, and is found
// whole beside the new one after the next save.
TEST(FilStore, UnopenableFilesAreSetAsideWhole)
{
    const QByteArray rows = R"([{"id":"A","t":781520400.0,"kind":"note","title":"Notice",)"
                            R"("line":"","symbol":"bell"}])";
    struct Case
    {
        const char* name;
        std::function<QByteArray(FilStoreRig&)> make;
    };
    const std::vector<Case> cases{
        {"flipped byte",
         [&](FilStoreRig& r) {
             QByteArray b = r.seed(rows);
             b[b.size() / 2] = char(b[b.size() / 2] ^ 1);
             return b;
         }},
        {"foreign key",
         [&](FilStoreRig& r) {
             r.seed(rows);
             return *Crypto::aes256GcmSeal(*Crypto::random(32), rows);
         }},
        {"empty", [](FilStoreRig&) { return QByteArray(); }},
        {"27 bytes", [](FilStoreRig&) { return QByteArray(27, '\0'); }},
        {"not rows", [](FilStoreRig& r) { return r.seed(R"({"id":"A"})"); }},
        {"a date beyond any calendar",
         [](FilStoreRig& r) {
             return r.seed(R"([{"id":"A","t":1e300,"kind":"note","title":"N","line":"",)"
                           R"("symbol":"bell"}])");
         }},
        {"a row without its title",
         [](FilStoreRig& r) {
             return r.seed(R"([{"id":"A","t":1.0,"kind":"note","line":"","symbol":"bell"}])");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilStoreRig rig;
        const QByteArray original = c.make(rig);
        write(rig.file, original);
        auto store = rig.store();
        store->load();
        EXPECT_TRUE(store->rows().isEmpty());
        EXPECT_EQ(store->disk(), FilStore::Disk::setAside);
        EXPECT_EQ(bytesOf(rig.file), original) << "nothing moves before a save";
        const FilRow fresh = row(QStringLiteral("Buyer reply"), QStringLiteral("m2"), 0);
        store->add(fresh);
        rig.queue.advance(2.0);
        const QStringList aside = rig.asideNames();
        ASSERT_EQ(aside, QStringList{QStringLiteral("fil.sealed.unreadable-20261008-090002")});
        EXPECT_EQ(bytesOf(rig.dir.filePath(aside[0])), original);
        auto next = rig.store();
        next->load();
        EXPECT_EQ(next->rows(), QList<FilRow>{fresh});
    }
}

TEST(FilStore, TwoFilesSetAsideInOneSecondBothSurvive)
{
    FilStoreRig rig;
    write(rig.file, rig.seed("first"));
    rig.store()->load(); // loaded but never saved: nothing moves
    for (const QByteArray& bad : {QByteArray("first damaged file"), QByteArray("second one")}) {
        write(rig.file, bad);
        auto store = rig.store();
        store->add(row(QStringLiteral("x"), std::nullopt, 0));
        rig.queue.advanceTo(2.0); // the same second both times
        rig.queue.now = 0;
    }
    const QStringList aside = rig.asideNames();
    ASSERT_EQ(aside.size(), 2);
    EXPECT_EQ(bytesOf(rig.dir.filePath(aside[0])), "first damaged file");
    EXPECT_EQ(aside[1], aside[0] + QStringLiteral("-2"));
    EXPECT_EQ(bytesOf(rig.dir.filePath(aside[1])), "second one");
}

TEST(FilStore, AnUnreadableFileIsNeverReplaced)
{
    FilStoreRig rig;
    ASSERT_TRUE(QDir().mkpath(rig.file)); // a folder where the file should be
    auto store = rig.store();
    const FilRow kept = row(QStringLiteral("x"), std::nullopt, 0);
    store->add(kept);
    rig.queue.advance(5);
    EXPECT_EQ(store->disk(), FilStore::Disk::unreadable);
    EXPECT_TRUE(QFileInfo(rig.file).isDir());
    EXPECT_TRUE(rig.asideNames().isEmpty());
    EXPECT_EQ(store->rows(), QList<FilRow>{kept});
}

TEST(FilStore, ABurstWritesOnceTwoSecondsAfterItsFirst)
{
    FilStoreRig rig;
    auto store = rig.store();
    for (int i = 0; i < 10; ++i) {
        store->add(row(QStringLiteral("r%1").arg(i), std::nullopt, rig.queue.now));
        rig.queue.advance(0.1);
    }
    rig.queue.advanceTo(1.99);
    EXPECT_FALSE(QFileInfo::exists(rig.file)) << "written before its delay";
    rig.queue.advanceTo(2.0);
    const QByteArray written = bytesOf(rig.file);
    ASSERT_FALSE(written.isEmpty());
    rig.queue.advance(10);
    EXPECT_EQ(bytesOf(rig.file), written) << "written again with nothing new";
    auto next = rig.store();
    next->load();
    EXPECT_EQ(next->rows(), store->rows());
    EXPECT_EQ(next->rows().size(), 10);
}

// A row every 1.5 s never leaves a 2 s pause: each row must still be on disk
// 2 s after it came, for a minute of them, looked at every half second.
TEST(FilStore, RowsThatKeepComingAreSavedWithinTwoSecondsOfTheFirst)
{
    FilStoreRig rig;
    auto store = rig.store();
    QList<double> added;
    for (int step = 0; step <= 120; ++step) {
        const double t = step * 0.5;
        rig.queue.advanceTo(t);
        if (step % 3 == 0) {
            store->add(row(QStringLiteral("r%1").arg(added.size()), std::nullopt, t));
            added << t;
        }
        auto disk = rig.store();
        disk->load();
        const auto due =
            std::count_if(added.begin(), added.end(), [t](double at) { return at + 2.0 <= t; });
        ASSERT_GE(disk->rows().size(), due) << "a row is not on disk 2 s after it came, at " << t;
    }
}

TEST(FilStore, AFlushWritesThePendingRowsAtOnce)
{
    FilStoreRig rig;
    auto store = rig.store();
    store->flush();
    EXPECT_FALSE(QFileInfo::exists(rig.file)) << "nothing pending, nothing written";
    store->add(row(QStringLiteral("last"), std::nullopt, 0));
    store->flush();
    const QByteArray written = bytesOf(rig.file);
    ASSERT_FALSE(written.isEmpty()) << "the pending row waits for its delay";
    rig.queue.advance(5);
    store->flush();
    EXPECT_EQ(bytesOf(rig.file), written) << "the flushed save ran again";
    auto next = rig.store();
    next->load();
    EXPECT_EQ(next->rows(), store->rows());
}

TEST(FilStore, WithoutAKeyNothingIsReadOrWritten)
{
    {
        FilStoreRig refusing; // the keyring refuses the new item
        refusing.keychain->storeAnswer = {Keychain::failed, QStringLiteral("refused")};
        auto store = refusing.store();
        store->add(row(QStringLiteral("x"), std::nullopt, 0));
        refusing.queue.advance(5);
        EXPECT_EQ(store->rows().size(), 1);
        EXPECT_EQ(store->disk(), FilStore::Disk::closed);
        EXPECT_FALSE(QFileInfo::exists(refusing.file));
        EXPECT_TRUE(QDir(refusing.dir.path()).isEmpty());
    }
    struct Case
    {
        const char* name;
        std::function<void(FakeKeychain&)> set;
    };
    const std::vector<Case> cases{
        {"search fails", [](FakeKeychain& k) { k.reachable = false; }},
        {"locked", [](FakeKeychain& k) { k.lockedRing = true; }},
        {"item of another size",
         [](FakeKeychain& k) {
             k.stored.insert({FilVault::kService, FilVault::kAccount},
                             KeychainItem{FilVault::kAccount, QByteArray(16, 'k'), 1});
         }},
        {"item there but unreadable, writes still allowed",
         [](FakeKeychain& k) {
             k.stored.insert({FilVault::kService, FilVault::kAccount},
                             KeychainItem{FilVault::kAccount, QByteArray(32, 'k'), 1});
             k.unreadableItems = true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilStoreRig rig;
        write(rig.file, rig.seed("[]")); // sealed under a key we then make unreachable
        rig.keychain->stored.clear();
        c.set(*rig.keychain);
        const auto before = rig.keychain->stored;
        const QByteArray original = bytesOf(rig.file);
        auto store = rig.store();
        store->add(row(QStringLiteral("x"), std::nullopt, 0));
        rig.queue.advance(5);
        EXPECT_EQ(store->disk(), FilStore::Disk::closed);
        EXPECT_EQ(store->rows().size(), 1);
        EXPECT_EQ(bytesOf(rig.file), original);
        EXPECT_EQ(rig.keychain->stored, before) << "no key is made over it";
        EXPECT_TRUE(rig.asideNames().isEmpty());
    }
}

TEST(FilStore, AJournalWithNoFileAsksTheKeyringAtItsFirstSave)
{
    FilStoreRig rig;
    auto store = rig.store();
    store->load();
    EXPECT_EQ(store->disk(), FilStore::Disk::fresh);
    EXPECT_TRUE(rig.keychain->stored.isEmpty()) << "no key is made before anything is kept";
    store->add(row(QStringLiteral("x"), std::nullopt, 0));
    EXPECT_TRUE(rig.keychain->stored.isEmpty());
    rig.queue.advance(5);
    ASSERT_EQ(rig.key().size(), 32);
    ASSERT_TRUE(QFileInfo::exists(rig.file));
    EXPECT_TRUE(Crypto::aes256GcmOpen(rig.key(), bytesOf(rig.file)));
}

TEST(FilStore, LoadReadsTheFileOnce)
{
    FilStoreRig rig;
    auto store = rig.store();
    store->load(); // no file yet: a fresh journal
    const FilRow recent = row(QStringLiteral("N"), std::nullopt, 0);
    write(rig.file, rig.seed(FilRow::encode({recent})));
    store->load();
    EXPECT_TRUE(store->rows().isEmpty());
    EXPECT_EQ(store->disk(), FilStore::Disk::fresh);
}

} // namespace
