#include "platform/files/FileOps.h"

#include "support/ModuleProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

namespace {

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class FileOpsTest : public testing::Test
{
protected:
    void TearDown() override { FileOps::setRenameCall({}); }
    QString at(const char* name) const { return dir.path() + u'/' + QString::fromUtf8(name); }
    QTemporaryDir dir;
};

// A file system without the no-replace flag.
int refuseFlag(const char*, const char*)
{
    errno = EINVAL;
    return -1;
}

TEST_F(FileOpsTest, MoveNeverReplaces)
{
    for (const bool flagRefused : {false, true}) {
        SCOPED_TRACE(flagRefused ? "link and unlink" : "renameat2");
        FileOps::setRenameCall(flagRefused ? FileOps::RenameCall(refuseFlag)
                                           : FileOps::RenameCall());
        write(at("src"), "new");
        write(at("taken"), "old");
        EXPECT_EQ(FileOps::moveNoReplace(at("src"), at("taken")), EEXIST);
        EXPECT_EQ(read(at("taken")), "old");
        EXPECT_EQ(read(at("src")), "new");

        EXPECT_EQ(FileOps::moveNoReplace(at("src"), at("free")), 0);
        EXPECT_EQ(read(at("free")), "new");
        EXPECT_FALSE(QFile::exists(at("src")));
        QFile::remove(at("free"));
        QFile::remove(at("taken"));
    }
}

TEST_F(FileOpsTest, WithoutTheFlagOnlyARegularFileMoves)
{
    FileOps::setRenameCall(refuseFlag);
    ASSERT_TRUE(QDir().mkdir(at("folder")));
    EXPECT_EQ(FileOps::moveNoReplace(at("folder"), at("moved")), EINVAL);
    EXPECT_TRUE(QFileInfo(at("folder")).isDir());
    EXPECT_FALSE(QFileInfo::exists(at("moved")));
}

TEST_F(FileOpsTest, ExchangeSwapsTwoPathsOrLeavesBoth)
{
    write(at("file"), "file");
    ASSERT_TRUE(QDir().mkdir(at("folder")));
    EXPECT_EQ(FileOps::exchange(at("file"), at("folder")), 0);
    EXPECT_TRUE(QFileInfo(at("file")).isDir());
    EXPECT_EQ(read(at("folder")), "file");

    EXPECT_EQ(FileOps::exchange(at("folder"), at("missing")), ENOENT);
    EXPECT_EQ(read(at("folder")), "file");
    EXPECT_TRUE(QFileInfo(at("file")).isDir());
}

TEST_F(FileOpsTest, PlaceTakesTheNextFreeName)
{
    write(at("a.zip"), "1");
    write(at("a 2.zip"), "2");
    write(at("part"), "3");
    const FileOps::Placed placed = FileOps::placeNoReplace(at("part"), [&](int n) {
        return n == 1 ? at("a.zip") : dir.path() + QStringLiteral("/a %1.zip").arg(n);
    });
    EXPECT_EQ(placed.error, 0);
    EXPECT_EQ(placed.path, at("a 3.zip"));
    EXPECT_EQ(read(at("a 3.zip")), "3");
    EXPECT_EQ(read(at("a.zip")), "1");

    const FileOps::Placed missing =
        FileOps::placeNoReplace(at("gone"), [&](int) { return at("b.zip"); });
    EXPECT_EQ(missing.error, ENOENT);
}

struct Entry
{
    QByteArray content;
    mode_t mode = 0;
};

std::map<std::string, Entry> entriesOf(const QString& archivePath)
{
    std::map<std::string, Entry> entries;
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(archive, zip_uint64_t(i), 0, &st);
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(archive, zip_uint64_t(i), 0, &system, &attributes);
        Entry entry{{}, mode_t(attributes >> 16)};
        if (zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0)) {
            entry.content.resize(qsizetype(st.size));
            zip_fread(file, entry.content.data(), st.size);
            zip_fclose(file);
        }
        entries[st.name] = entry;
    }
    zip_close(archive);
    return entries;
}

TEST_F(FileOpsTest, ZipKeepsTheFolderOnTopAndLinksAsLinks)
{
    ASSERT_TRUE(QDir().mkpath(at("Photos/inner")));
    write(at("Photos/a.txt"), "alpha");
    write(at("Photos/inner/b.txt"), "beta");
    write(at("outside.txt"), "secret");
    ASSERT_EQ(::symlink("../outside.txt", QFile::encodeName(at("Photos/link")).constData()), 0);
    ASSERT_EQ(::symlink("..", QFile::encodeName(at("Photos/up")).constData()), 0);

    ASSERT_EQ(FileOps::zip(at("Photos"), at("out.zip")), 0);
    const auto entries = entriesOf(at("out.zip"));
    std::vector<std::string> names;
    for (const auto& [name, entry] : entries)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Photos/", "Photos/a.txt", "Photos/inner/",
                                               "Photos/inner/b.txt", "Photos/link", "Photos/up"}));
    EXPECT_EQ(entries.at("Photos/a.txt").content, "alpha");
    EXPECT_TRUE(S_ISDIR(entries.at("Photos/").mode));
    // the link's target, never the file outside the folder
    EXPECT_TRUE(S_ISLNK(entries.at("Photos/link").mode));
    EXPECT_EQ(entries.at("Photos/link").content, "../outside.txt");
    EXPECT_TRUE(S_ISLNK(entries.at("Photos/up").mode));
}

TEST_F(FileOpsTest, ZipOfAFileAndOfNothing)
{
    write(at("Report.pdf"), "%PDF");
    ASSERT_EQ(FileOps::zip(at("Report.pdf"), at("r.zip")), 0);
    const auto entries = entriesOf(at("r.zip"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.begin()->first, "Report.pdf");
    EXPECT_EQ(FileOps::zip(at("missing"), at("m.zip")), ENOENT);
    EXPECT_FALSE(QFile::exists(at("m.zip")));
}

TEST_F(FileOpsTest, ArchivesLoadTheirModuleOnFirstUseAndFailPlainlyWithoutIt)
{
    write(at("Report.pdf"), "%PDF");
    EXPECT_FALSE(moduleMapped("zip"));
    {
        const ModulesAbsent absent;
        EXPECT_EQ(FileOps::zip(at("Report.pdf"), at("r.zip")), ENOPKG);
        EXPECT_FALSE(QFile::exists(at("r.zip")));
        const int fd = ::open(QFile::encodeName(at("Report.pdf")).constData(), O_RDONLY);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(FileOps::unpackZip(fd, dir.path(), QStringLiteral("Report")), ENOPKG);
        ::close(fd);
    }
    EXPECT_FALSE(moduleMapped("zip"));
    ASSERT_EQ(FileOps::zip(at("Report.pdf"), at("r.zip")), 0);
    EXPECT_TRUE(moduleMapped("zip"));
    EXPECT_EQ(entriesOf(at("r.zip")).size(), 1u);
}

} // namespace
