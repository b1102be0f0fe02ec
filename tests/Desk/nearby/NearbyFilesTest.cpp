#include "Desk/nearby/NearbyFiles.h"

#include "platform/files/FileOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using NearbyRules::Header;

class NearbyFilesTest : public testing::Test
{
protected:
    void TearDown() override { FileOps::setRenameCall({}); }

    NearbyFiles::Folders folders() const
    {
        return {.inbox = m_dir.path() + "/Downloads/Ombry",
                .clips = m_dir.path() + "/clips",
                .zips = m_dir.path() + "/zips"};
    }

    static Header file(const QString& name)
    {
        return Header{.kind = QStringLiteral("file"), .file = name, .size = 5};
    }

    // A complete body of `text`, as the receiver hands it over.
    std::optional<QString> receive(const Header& header, const QByteArray& text = "hello")
    {
        std::optional<NearbyFiles::Part> part = NearbyFiles::openPart(header, folders());
        if (!part)
            return std::nullopt;
        if (::write(part->fd, text.constData(), std::size_t(text.size())) != text.size())
            return std::nullopt;
        return NearbyFiles::keep(*part, header, folders());
    }

    QStringList inboxEntries() const
    {
        return QDir(folders().inbox).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    static QString write(const QString& path, const QByteArray& text)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(NearbyFilesTest, ANameTakenGetsTheNextCounter)
{
    for (const char* name : {"plan.pdf", "plan.pdf", "plan.pdf", "notes", "notes", ".hidden"})
        ASSERT_TRUE(receive(file(QString::fromUtf8(name))));
    EXPECT_EQ(inboxEntries(),
              QStringList({"hidden", "notes", "notes 2", "plan 2.pdf", "plan 3.pdf", "plan.pdf"}));
    const QFileInfo kept(folders().inbox + "/plan 2.pdf");
    EXPECT_EQ(kept.permissions() & 0x7777, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                               QFile::WriteUser | QFile::ReadGroup |
                                               QFile::ReadOther);
}

TEST_F(NearbyFilesTest, AFileThatAppearsJustBeforeTheMoveIsNeverReplaced)
{
    // someone else creates "plan.pdf" between any look at the folder and the move
    const QString taken = folders().inbox + "/plan.pdf";
    FileOps::setRenameCall([&](const char* from, const char* to) {
        if (QFile::decodeName(to) == taken && !QFileInfo::exists(taken))
            write(taken, "theirs");
        return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
    });
    const std::optional<QString> kept = receive(file("plan.pdf"), "mine");
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, folders().inbox + "/plan 2.pdf");
    QFile theirs(taken);
    ASSERT_TRUE(theirs.open(QIODevice::ReadOnly));
    EXPECT_EQ(theirs.readAll(), "theirs");
}

TEST_F(NearbyFilesTest, AClipGetsAFreshNameWhateverTheHeaderSays)
{
    Header clip{.kind = QStringLiteral("clip"), .file = QStringLiteral("../../evil.m4a")};
    const std::optional<QString> first = receive(clip);
    const std::optional<QString> second = receive(clip);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    for (const QString& path : {*first, *second}) {
        EXPECT_EQ(QFileInfo(path).path(), folders().clips);
        EXPECT_TRUE(path.endsWith(".m4a"));
    }
    EXPECT_TRUE(inboxEntries().isEmpty());
}

TEST_F(NearbyFilesTest, AMoveThatFailsLeavesNoPartFile)
{
    FileOps::setRenameCall([](const char*, const char*) {
        errno = EIO;
        return -1;
    });
    EXPECT_FALSE(receive(file("plan.pdf")));
    EXPECT_TRUE(inboxEntries().isEmpty());
}

TEST_F(NearbyFilesTest, ClipsGoAfterADayAndLinksGoAsLinks)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(2'000'000'000, Qt::UTC);
    const QString clips = NearbyFiles::clips(folders());
    const QString target = write(m_dir.path() + "/elsewhere.m4a", "keep me");
    const auto aged = [&](const QString& path, qint64 seconds) {
        const timespec when{.tv_sec = time_t(now.toSecsSinceEpoch() - seconds), .tv_nsec = 0};
        const timespec times[2] = {when, when};
        ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW);
        return path;
    };
    aged(write(clips + "/day.m4a", "x"), 86'400);
    aged(write(clips + "/older.m4a", "x"), 86'401);
    QFile::link(target, clips + "/link.m4a");
    aged(clips + "/link.m4a", 90'000);
    NearbyFiles::purgeClips(clips, now);
    EXPECT_EQ(QDir(clips).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList({"day.m4a"}));
    EXPECT_TRUE(QFileInfo::exists(target));
}

TEST_F(NearbyFilesTest, AFolderIsSentAsItsOwnZipInAFolderOfItsOwn)
{
    write(m_dir.path() + "/Project/a.txt", "a");
    write(m_dir.path() + "/Project/sub/b.txt", "b");
    const auto one = NearbyFiles::prepare(m_dir.path() + "/Project", folders());
    const auto two = NearbyFiles::prepare(m_dir.path() + "/Project/", folders());
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->name, "Project.zip");
    EXPECT_EQ(two->name, "Project.zip");
    EXPECT_TRUE(one->temporary);
    EXPECT_NE(one->path, two->path);
    EXPECT_EQ(one->size, QFileInfo(one->path).size());
    EXPECT_TRUE(one->path.startsWith(folders().zips + "/"));
    NearbyFiles::discard(*one);
    NearbyFiles::discard(*two);
    EXPECT_TRUE(QDir(folders().zips).isEmpty());
}

TEST_F(NearbyFilesTest, OnlyFilesOfOneByteUpAreSent)
{
    write(m_dir.path() + "/empty", "");
    const auto plain = NearbyFiles::prepare(write(m_dir.path() + "/one", "1"), folders());
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->name, "one");
    EXPECT_EQ(plain->size, 1);
    EXPECT_FALSE(plain->temporary);
    EXPECT_FALSE(NearbyFiles::prepare(m_dir.path() + "/empty", folders()));
    EXPECT_FALSE(NearbyFiles::prepare(m_dir.path() + "/missing", folders()));
    // sparse files: the limit is 2,000,000,000 bytes exactly
    QFile big(write(m_dir.path() + "/big", ""));
    ASSERT_TRUE(big.resize(NearbyRules::maxFile));
    EXPECT_TRUE(NearbyFiles::prepare(big.fileName(), folders()));
    ASSERT_TRUE(big.resize(NearbyRules::maxFile + 1));
    EXPECT_FALSE(NearbyFiles::prepare(big.fileName(), folders()));
}

TEST_F(NearbyFilesTest, PartFilesOfAnEarlierRunGo)
{
    const QString inbox = *NearbyFiles::inbox(folders());
    write(inbox + "/.ombry-in-old.part", "half");
    write(inbox + "/report.ombry-in-x.part", "a user's file");
    NearbyFiles::purgeParts(folders());
    EXPECT_EQ(inboxEntries(), QStringList({"report.ombry-in-x.part"}));
}

} // namespace
