// The covers inside music files: files written byte by byte, and the Ogg and
// MPEG-4 ones by ffmpeg, each with a red picture where the reader should look.
#include "platform/modules/EmbeddedCover.h"

#include "support/ModuleProbe.h"
#include "support/TaggedAudio.h"
#include "support/Until.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <ostream>

namespace {

using TaggedAudio::Picture;

const QByteArray kRedPng = TaggedAudio::png(QColor(220, 20, 20));
const QByteArray kBluePng = TaggedAudio::png(QColor(20, 20, 220));

QString saved(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() ? path : QString();
}

// Two tenths of a second of silence in the file's format; empty when ffmpeg fails.
QString silence(const QDir& dir, const QString& name, const QStringList& args)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{"-nostdin", "-v", "error", "-f", "lavfi",
                                                       "-i", "anullsrc=r=48000:cl=mono"} +
                                               args + QStringList{"-t", "0.2", dir.filePath(name)});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return {};
    return dir.filePath(name);
}

QString withComment(const QDir& dir, const QString& name, const char* codec)
{
    const QByteArray block = TaggedAudio::flacPicture({.data = kRedPng}).toBase64();
    return silence(dir, name,
                   {"-c:a", codec, "-metadata",
                    QStringLiteral("METADATA_BLOCK_PICTURE=") + QString::fromLatin1(block)});
}

struct CoverCase
{
    const char* name;
    std::function<QString(const QDir&)> file;
    bool red = true; // else no picture at all
    qint64 maxBytes = 1 << 20;
};

void PrintTo(const CoverCase& c, std::ostream* os)
{
    *os << c.name;
}

// clang-format off
const CoverCase kCoverCases[] = {
    {.name = "mp3_front_cover_before_an_earlier_picture",
     .file = [](const QDir& d) { return saved(d.filePath("a.mp3"),
         TaggedAudio::mp3({{.data = kBluePng, .type = 0}, {.data = kRedPng}})); }},
    {.name = "mp3_without_a_front_cover_gives_its_first_picture",
     .file = [](const QDir& d) { return saved(d.filePath("a.mp3"),
         TaggedAudio::mp3({{.data = kRedPng, .type = 0}, {.data = kBluePng, .type = 4}})); }},
    {.name = "a_picture_past_the_cap_is_passed_over",
     .file = [](const QDir& d) { return saved(d.filePath("a.mp3"),
         TaggedAudio::mp3({{.data = TaggedAudio::png(Qt::blue, 400)}, {.data = kRedPng, .type = 0}})); },
     .maxBytes = kRedPng.size()},
    {.name = "mp3_without_pictures",
     .file = [](const QDir& d) { return saved(d.filePath("a.mp3"), TaggedAudio::mp3({})); },
     .red = false},
    {.name = "flac_picture_block",
     .file = [](const QDir& d) { return saved(d.filePath("a.flac"),
         TaggedAudio::flac({{.data = kBluePng, .type = 0}, {.data = kRedPng}})); }},
    {.name = "flac_without_pictures",
     .file = [](const QDir& d) { return saved(d.filePath("a.flac"), TaggedAudio::flac({})); },
     .red = false},
    {.name = "ogg_vorbis_comment_picture",
     .file = [](const QDir& d) { return withComment(d, "a.ogg", "libvorbis"); }},
    {.name = "opus_comment_picture",
     .file = [](const QDir& d) { return withComment(d, "a.opus", "libopus"); }},
    {.name = "mp4_covr",
     .file = [](const QDir& d) {
         const QString png = saved(d.filePath("c.png"), kRedPng);
         return silence(d, "a.m4a", {"-i", png, "-map", "0:a", "-map", "1:v", "-c:a", "aac",
                                     "-c:v", "copy", "-disposition:v", "attached_pic"}); }},
    {.name = "told_by_its_bytes_not_its_name",
     .file = [](const QDir& d) { return saved(d.filePath("a.mp3"),
         TaggedAudio::flac({{.data = kRedPng}})); }},
    {.name = "text_named_like_music",
     .file = [](const QDir& d) { return saved(d.filePath("a.mp3"), "not music\n"); },
     .red = false},
    {.name = "a_folder",
     .file = [](const QDir& d) { d.mkdir("a.mp3"); return d.filePath("a.mp3"); },
     .red = false},
    {.name = "a_missing_file",
     .file = [](const QDir& d) { return d.filePath("gone.mp3"); },
     .red = false},
};
// clang-format on

class TaggedPicture : public testing::TestWithParam<CoverCase>
{
};

TEST_P(TaggedPicture, IsTheOneTheTagsName)
{
    const CoverCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = c.file(QDir(dir.path()));
    ASSERT_FALSE(path.isEmpty()) << "the fixture was not written";
    const QByteArray bytes = EmbeddedCover::shared().picture(path, c.maxBytes);
    if (!c.red) {
        EXPECT_TRUE(bytes.isEmpty());
        return;
    }
    const QImage image = QImage::fromData(bytes);
    ASSERT_FALSE(image.isNull()) << "no picture";
    EXPECT_EQ(image.pixelColor(2, 2), QColor(220, 20, 20));
}

INSTANTIATE_TEST_SUITE_P(EmbeddedCover, TaggedPicture, testing::ValuesIn(kCoverCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(EmbeddedCover, AFifoIsNotWaitedOn)
{
    QTemporaryDir dir;
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("a.mp3")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    QFuture<QByteArray> read = QtConcurrent::run([path = dir.filePath(QStringLiteral("a.mp3"))] {
        return EmbeddedCover::shared().picture(path, 1 << 20);
    });
    const bool done = until([&read] { return read.isFinished(); });
    if (!done) {
        // a writer lets the stuck open return, so that the test can end
        const int w = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
        read.waitForFinished();
        if (w >= 0)
            ::close(w);
    }
    EXPECT_TRUE(done) << "the read waited for a writer";
    EXPECT_TRUE(read.result().isEmpty());
}

TEST(EmbeddedCover, TheTagReaderLoadsWithTheFirstFileAndItsAbsenceReadsNothing)
{
    QTemporaryDir dir;
    const QString path = saved(dir.filePath("a.mp3"), TaggedAudio::mp3({{.data = kRedPng}}));
    ASSERT_FALSE(path.isEmpty());
    {
        ModulesAbsent absent;
        EXPECT_TRUE(EmbeddedCover::shared().picture(path, 1 << 20).isEmpty());
    }
    EXPECT_FALSE(moduleMapped("taglib"));
    EXPECT_EQ(EmbeddedCover::shared().picture(path, 1 << 20), kRedPng);
    EXPECT_TRUE(moduleMapped("taglib"));
}

} // namespace
