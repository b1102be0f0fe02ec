#include "shelf/ShelfOut.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// Sets an entry's own time, never its target's.
void setTime(const QString& path, double seconds)
{
    const timespec at{time_t(seconds), 0};
    const timespec times[2] = {at, at};
    ASSERT_EQ(
        ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

bool present(const QString& path)
{
    struct stat st
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

class ShelfOutTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_cache = qgetenv("XDG_CACHE_HOME");
        QDir(ShelfOut::root()).removeRecursively();
    }
    void TearDown() override
    {
        qputenv("XDG_CACHE_HOME", m_cache);
        QDir(ShelfOut::root()).removeRecursively();
    }
    QByteArray m_cache;
};

TEST_F(ShelfOutTest, FreeNames)
{
    const QString folder = QDir::tempPath() + QStringLiteral("/free-names");
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Photos")));
    for (const char* name : {"plan.zip", "plan 2.zip", "README", "archive.tar.gz"})
        touch(folder + u'/' + QString::fromUtf8(name));
    struct Case
    {
        const char* name;
        const char* want;
    };
    const Case cases[] = {
        {"plan.zip", "plan 3.zip"}, {"new.zip", "new.zip"},
        {"README", "README 2"},     {"archive.tar.gz", "archive.tar 2.gz"},
        {"Photos", "Photos 2"}, // a folder counts as taken
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShelfOut::free(QString::fromUtf8(c.name), folder),
                  folder + u'/' + QString::fromUtf8(c.want));
    }
    QDir(folder).removeRecursively();
}

TEST_F(ShelfOutTest, DayFoldersUnderTheCacheRoot)
{
    const QString root = ShelfOut::root();
    EXPECT_EQ(root, qEnvironmentVariable("XDG_CACHE_HOME") +
                        QStringLiteral("/com.pendrel.tamrish/out.noindex"));
    EXPECT_FALSE(QFileInfo::exists(root)); // asking for the root creates nothing

    const QDateTime evening(QDate(2025, 3, 7), QTime(23, 59, 59));
    const ShelfOut::Folder first = ShelfOut::folder(evening);
    const ShelfOut::Folder again = ShelfOut::folder(evening.addSecs(-3600));
    ASSERT_EQ(first.error, 0);
    EXPECT_EQ(first.path, root + QStringLiteral("/2025-03-07"));
    EXPECT_TRUE(QFileInfo(first.path).isDir());
    EXPECT_EQ(again.path, first.path);
    EXPECT_EQ(again.error, 0);
    EXPECT_EQ(ShelfOut::folder(evening.addSecs(2)).path, root + QStringLiteral("/2025-03-08"));
}

TEST_F(ShelfOutTest, NoCacheFolderMeansTheTemporaryFolder)
{
    // a cache path under a plain file cannot be made
    const QString blocker = QDir::tempPath() + QStringLiteral("/not-a-folder");
    touch(blocker);
    qputenv("XDG_CACHE_HOME", QFile::encodeName(blocker + QStringLiteral("/cache")));
    EXPECT_EQ(ShelfOut::root(),
              QDir::tempPath() + QStringLiteral("/com.pendrel.tamrish/out.noindex"));
    const ShelfOut::Folder folder = ShelfOut::folder(QDateTime::currentDateTime());
    EXPECT_EQ(folder.error, 0);
    EXPECT_TRUE(folder.path.startsWith(QDir::tempPath()));
    QDir(QDir::tempPath() + QStringLiteral("/com.pendrel.tamrish")).removeRecursively();
    QFile::remove(blocker);
}

TEST_F(ShelfOutTest, PurgeRemovesWhatIsOlderThanADay)
{
    const double now = 1'750'000'000;
    const QDateTime at = QDateTime::fromSecsSinceEpoch(qint64(now), QTimeZone::utc());
    const QString root = ShelfOut::folder(at).path.section(u'/', 0, -2);
    ASSERT_FALSE(root.isEmpty());
    const QString target = QDir::tempPath() + QStringLiteral("/kept-target");
    ASSERT_TRUE(QDir().mkpath(target));
    touch(target + QStringLiteral("/inside.txt"));

    struct Case
    {
        const char* name;
        double age; // s before now; negative: no readable time
        bool kept;
    };
    const Case cases[] = {
        {"exactly-a-day", 86400, true}, {"a-second-more", 86401, false},
        {".hidden-old", 90000, false},  {"fresh", 10, true},
        {"unreadable", -1, false},      {"old-link", 200000, false},
    };
    QHash<QString, double> ages;
    for (const Case& c : cases) {
        const QString path = root + u'/' + QString::fromUtf8(c.name);
        if (QByteArray(c.name) == "old-link")
            ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                                QFile::encodeName(path).constData()),
                      0);
        else
            ASSERT_TRUE(QDir().mkpath(path));
        if (c.age >= 0)
            setTime(path, now - c.age);
        ages.insert(path, c.age);
    }
    // the day folder made above is fresh; the target is old but must survive
    setTime(target, now - 500000);
    ShelfOut::purge(at, [&](const QString& path) -> std::optional<double> {
        const double age = ages.value(path, 0);
        if (age < 0)
            return std::nullopt;
        struct stat st
        {
        };
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            return std::nullopt;
        return double(st.st_mtim.tv_sec);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(present(root + u'/' + QString::fromUtf8(c.name)), c.kept);
    }
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/inside.txt")));

    // the system's own times: the link's, never its fresh target's
    const QString link = root + QStringLiteral("/link-to-fresh");
    touch(target + QStringLiteral("/new.txt"));
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()),
              0);
    setTime(link, now - 86401);
    ShelfOut::purge(at);
    EXPECT_FALSE(present(link));
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/new.txt")));
    QDir(target).removeRecursively();
}

TEST_F(ShelfOutTest, PurgeWithoutARootDoesNothing)
{
    ASSERT_FALSE(QFileInfo::exists(ShelfOut::root()));
    ShelfOut::purge(QDateTime::currentDateTime());
    EXPECT_FALSE(QFileInfo::exists(ShelfOut::root()));
}

} // namespace
