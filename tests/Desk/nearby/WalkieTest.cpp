#include "Desk/nearby/Walkie.h"

#include "Desk/nearby/ClipRecorder.h"
#include "support/ModuleProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr quint32 kRate = 48000;
constexpr std::size_t kBuffer = 2048;

// Mono buffers of a 440 Hz tone.
class Tone
{
public:
    AudioBuffer next(std::size_t frames = kBuffer)
    {
        AudioBuffer b{.rate = kRate, .channels = 1};
        b.samples.resize(frames);
        for (float& s : b.samples)
            s = 0.5f * float(std::sin(2 * std::numbers::pi * 440 * double(m_at++) / kRate));
        return b;
    }

private:
    long long m_at = 0;
};

void feed(const std::function<void(const AudioBuffer&)>& sink, std::size_t frames)
{
    Tone tone;
    while (frames > 0) {
        const std::size_t n = std::min(frames, kBuffer);
        sink(tone.next(n));
        frames -= n;
    }
}

struct Probe
{
    QString codec;
    int channels = 0;
    double duration = 0;
};

Probe probe(const QString& file)
{
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-show_entries",
                        "stream=codec_name,channels:format=duration", "-of", "json", file});
    EXPECT_TRUE(p.waitForFinished(60000)) << "ffprobe did not finish";
    const QJsonObject top = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    const QJsonObject stream = top["streams"].toArray().first().toObject();
    return {.codec = stream["codec_name"].toString(),
            .channels = stream["channels"].toInt(),
            .duration = top["format"].toObject()["duration"].toString().toDouble()};
}

TEST(ClipRecorder, StopsAtThirtySecondsAndWritesAnAacFile)
{
    QTemporaryDir dir;
    const QString url = dir.filePath("clip.m4a");
    ClipRecorder recorder(url);
    EXPECT_FALSE(moduleMapped("av"));
    feed([&](const AudioBuffer& b) { recorder.write(b); }, 45 * kRate);
    const double length = recorder.close();
    EXPECT_TRUE(moduleMapped("av"));
    EXPECT_GE(length, 30.0);
    EXPECT_LT(length, 30.0 + double(kBuffer) / kRate);

    const Probe p = probe(url);
    EXPECT_EQ(p.codec, "aac");
    EXPECT_EQ(p.channels, 1);
    EXPECT_NEAR(p.duration, length, 0.1);

    // closed: later buffers change nothing
    recorder.write(Tone().next());
    EXPECT_EQ(recorder.close(), length);
}

TEST(ClipRecorder, WithoutItsEncoderModuleLeavesNoFile)
{
    ModulesAbsent absent;
    QTemporaryDir dir;
    const QString url = dir.filePath("clip.m4a");
    ClipRecorder recorder(url);
    feed([&](const AudioBuffer& b) { recorder.write(b); }, kRate);
    EXPECT_EQ(recorder.close(), 0);
    EXPECT_FALSE(QFileInfo::exists(url));
}

TEST(ClipRecorder, RefusesAFileThatAlreadyExists)
{
    QTemporaryDir dir;
    const QString url = dir.filePath("taken.m4a");
    QFile taken(url);
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("mine");
    taken.close();

    ClipRecorder recorder(url);
    feed([&](const AudioBuffer& b) { recorder.write(b); }, kRate);
    EXPECT_EQ(recorder.close(), 0);
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(taken.readAll(), "mine");
}

struct WalkieRig
{
    QTemporaryDir dir;
    Walkie::Sink sink;
    bool feedStarts = true;
    QStringList removed;
    struct Sent
    {
        QString clip;
        double seconds;
        QString to;
    };
    QList<Sent> sent;
    std::unique_ptr<Walkie> walkie = std::make_unique<Walkie>(Walkie::Services{
        .add =
            [this](const QString& key, bool, Walkie::Sink s) {
                EXPECT_EQ(key, "walkie");
                if (feedStarts)
                    sink = std::move(s);
                return feedStarts;
            },
        .remove = [this](const QString& key) { removed << key; },
        .sendClip =
            [this](const QString& clip, double seconds, const QString& to) {
                sent.append({clip, seconds, to});
            },
        .folder = dir.path(),
    });
    QStringList clips() const { return QDir(dir.path()).entryList(QDir::Files); }
};

TEST(Walkie, SendsFromSixTenthsOfASecond)
{
    struct Case
    {
        const char* name;
        std::size_t frames;
        bool sends;
    };
    const Case cases[] = {
        {.name = "exactly_the_shortest", .frames = 28'800, .sends = true},
        {.name = "one_frame_short", .frames = 28'799, .sends = false},
        {.name = "nothing_heard", .frames = 0, .sends = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WalkieRig rig;
        rig.walkie->press("peer-a");
        ASSERT_EQ(rig.walkie->talkingTo(), "peer-a");
        rig.walkie->press("peer-b"); // a second press changes nothing
        feed(rig.sink, c.frames);
        rig.walkie->release();

        EXPECT_FALSE(rig.walkie->talkingTo());
        EXPECT_EQ(rig.removed, QStringList{"walkie"});
        ASSERT_EQ(rig.sent.size(), c.sends ? 1 : 0);
        if (c.sends) {
            EXPECT_DOUBLE_EQ(rig.sent[0].seconds, 0.6);
            EXPECT_EQ(rig.sent[0].to, "peer-a");
            EXPECT_TRUE(QFileInfo(rig.sent[0].clip).fileName().startsWith("ombry-talk-"));
            EXPECT_EQ(rig.clips(), QStringList{QFileInfo(rig.sent[0].clip).fileName()});
        } else {
            EXPECT_TRUE(rig.clips().isEmpty());
        }
    }
}

TEST(Walkie, AFeedThatCannotStartRecordsNothing)
{
    WalkieRig rig;
    rig.feedStarts = false;
    rig.walkie->press("peer-a");
    EXPECT_FALSE(rig.walkie->talkingTo());
    rig.walkie->release();
    EXPECT_TRUE(rig.removed.isEmpty());
    EXPECT_TRUE(rig.sent.isEmpty());
    EXPECT_TRUE(rig.clips().isEmpty());
}

TEST(Walkie, ClipFolderIsPrivateAndMadeOnce)
{
    const QString folder = Walkie::clipFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(folder, Walkie::clipFolder());
    EXPECT_EQ((QFile::permissions(folder) & 0x0077).toInt(), 0); // nothing for group and others
    EXPECT_TRUE(folder.contains("/talk-"));
}

} // namespace
