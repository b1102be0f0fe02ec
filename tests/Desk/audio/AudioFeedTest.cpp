// The microphone feed and the capture of what the computer plays on a fake
// sound server, whose streams and jobs run on a thread of its own as the real
// server's do. Logging is on in this binary: the "[mic]" lines are read.
#include "Desk/audio/AudioBits.h"
#include "Desk/audio/AudioDevices.h"
#include "Desk/audio/MicFeed.h"
#include "Desk/audio/SystemAudio.h"
#include "TestPrint.h"
#include "base/Log.h"
#include "fakes/FakeAudioSystem.h"
#include "fakes/FakeWorkQueue.h"
#include "support/LogLines.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace {

constexpr quint32 kDefault = 7;   // the default input
constexpr quint32 kBuiltIn = 3;   // the computer's own microphone
constexpr quint32 kMonitorA = 20; // the outputs' monitors
constexpr quint32 kMonitorB = 21;

// What one sink received, written on the server's thread.
struct Heard
{
    std::mutex mutex;
    std::vector<AudioBuffer> buffers;

    AudioFeed::Sink sink()
    {
        return [this](const AudioBuffer& b) {
            const std::lock_guard lock(mutex);
            buffers.push_back(b);
        };
    }
    std::size_t count()
    {
        const std::lock_guard lock(mutex);
        return buffers.size();
    }
    AudioBuffer last()
    {
        const std::lock_guard lock(mutex);
        return buffers.back();
    }
};

struct AudioFeedRig
{
    FakeAudioSystem audio;
    AccessStatus access = AccessStatus::authorized;

    AudioFeedRig()
    {
        audio.addSource(kDefault, QStringLiteral("usb_mic"));
        audio.info.defaultSource = QStringLiteral("usb_mic");
    }
    MicFeed feed(double wait = 2)
    {
        return MicFeed({.audio = &audio, .access = [this] { return access; }, .startWait = wait});
    }
};

TEST(MicFeed, TwoSinksShareOneStreamOfMonoBuffersAndTheLastOutStopsIt)
{
    ASSERT_TRUE(Log::on()) << "ctest runs this binary with BRISEL_LOG=1";
    AudioFeedRig rig;
    MicFeed feed = rig.feed();
    Heard call;
    Heard prompter;
    QStringList lines =
        linesPrinted("[mic]", [&] { ASSERT_TRUE(feed.add("call", false, call.sink())); });
    EXPECT_EQ(lines, QStringList{"[mic] listening on the default input (48000 Hz)"});
    ASSERT_TRUE(feed.add("prompter", false, prompter.sink()));
    rig.audio.settle();
    ASSERT_EQ(rig.audio.streams().size(), 1u);
    const FakeAudioSystem::Stream stream = rig.audio.streams().front();
    EXPECT_EQ(stream.request.source, std::nullopt);
    EXPECT_EQ(stream.request.sample, SampleType::float32);
    EXPECT_EQ(stream.request.fragmentFrames, MicFeed::fragmentFrames);
    EXPECT_EQ(stream.format, (RecordFormat{SampleType::float32, 48000, 2}));

    // two stereo frames: each sink gets one channel holding their means
    rig.audio.play({1.0f, 0.0f, 0.5f, -0.5f});
    rig.audio.settle();
    ASSERT_EQ(call.count(), 1u);
    ASSERT_EQ(prompter.count(), 1u);
    const AudioBuffer got = call.last();
    EXPECT_EQ(got.channels, 1);
    EXPECT_EQ(got.rate, 48000u);
    EXPECT_EQ(got.samples, (std::vector<float>{0.5f, 0.0f}));

    feed.remove("call");
    rig.audio.settle();
    EXPECT_TRUE(feed.running());
    EXPECT_EQ(rig.audio.streams().size(), 1u);
    feed.remove("prompter");
    feed.remove("never added");
    rig.audio.settle();
    EXPECT_FALSE(feed.running());
    EXPECT_TRUE(rig.audio.streams().empty());
    EXPECT_EQ(rig.audio.asked().size(), 1u) << "the second sink started nothing";
}

TEST(MicFeed, AStreamThatNeverGetsReadyFailsTheAddAfterTheWaitAndLeavesNothing)
{
    AudioFeedRig rig;
    rig.audio.answer = FakeAudioSystem::Answer::silent;
    MicFeed feed = rig.feed(0.2);
    Heard heard;
    bool added = true;
    const QStringList lines =
        linesPrinted("[mic]", [&] { added = feed.add("ears", false, heard.sink()); });
    EXPECT_FALSE(added);
    EXPECT_EQ(lines, QStringList{"[mic] the default input didn't start: no answer in 0.2 s"});
    EXPECT_FALSE(feed.has("ears"));
    rig.audio.settle();
    EXPECT_TRUE(rig.audio.streams().empty()) << "the abandoned stream is closed";
    EXPECT_FALSE(feed.running());
}

TEST(MicFeed, EachWayOfNotStartingHasItsLineAndLeavesNoSink)
{
    struct Case
    {
        const char* name;
        std::function<void(AudioFeedRig&)> setUp;
        QString line;
    };
    const Case cases[] = {
        {"not_allowed", [](AudioFeedRig& r) { r.access = AccessStatus::denied; },
         "[mic] not allowed (Privacy → Microphone)"},
        {"no_source", [](AudioFeedRig& r) { r.audio.info.defaultSource.clear(); },
         "[mic] the default input: no audio unit"},
        {"refused", [](AudioFeedRig& r) { r.audio.refusal = "Access denied"; },
         "[mic] the default input: device not taken (Access denied)"},
        {"no_format", [](AudioFeedRig& r) { r.audio.find(kDefault)->channels = 0; },
         "[mic] the default input: no usable format (no format)"},
        {"failed_before_ready",
         [](AudioFeedRig& r) { r.audio.answer = FakeAudioSystem::Answer::fail; },
         "[mic] the default input didn't start: Timeout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioFeedRig rig;
        c.setUp(rig);
        MicFeed feed = rig.feed();
        Heard heard;
        bool added = true;
        const QStringList lines =
            linesPrinted("[mic]", [&] { added = feed.add("call", false, heard.sink()); });
        EXPECT_FALSE(added);
        EXPECT_EQ(lines, QStringList{c.line});
        EXPECT_FALSE(feed.has("call"));
        rig.audio.settle();
        EXPECT_TRUE(rig.audio.streams().empty());
    }
}

TEST(MicFeed, TheBuiltInMicrophoneComesFirstAndBuiltInOnlyNeverTakesAnother)
{
    AudioFeedRig rig;
    AudioSource& own = rig.audio.addSource(kBuiltIn, QStringLiteral("laptop_mic"));
    own.props.insert(QStringLiteral("device.form_factor"), QStringLiteral("internal"));
    own.channels = 0; // it cannot record: the default input is next
    EXPECT_EQ(AudioDevices::builtInMic(rig.audio), kBuiltIn);
    MicFeed feed = rig.feed();
    Heard heard;
    QStringList lines =
        linesPrinted("[mic]", [&] { EXPECT_TRUE(feed.add("call", false, heard.sink())); });
    EXPECT_EQ(lines, (QStringList{"[mic] the built-in mic: no usable format (no format)",
                                  "[mic] listening on the default input (48000 Hz)"}));
    // a built-in-only sink joins the running feed on its input
    EXPECT_TRUE(feed.add("ears", true, heard.sink()));
    feed.remove("call");
    feed.remove("ears");
    rig.audio.settle();

    AudioFeedRig headset; // no built-in microphone at all
    MicFeed only = headset.feed();
    lines = linesPrinted("[mic]", [&] { EXPECT_FALSE(only.add("ears", true, heard.sink())); });
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_TRUE(headset.audio.asked().empty()) << "a headset's microphone is never tried";
}

TEST(MicFeed, AnAddRacingTheLastRemoveKeepsTheStreamForTheNewSink)
{
    AudioFeedRig rig;
    MicFeed feed = rig.feed();
    Heard first;
    Heard second;
    ASSERT_TRUE(feed.add("call", false, first.sink()));
    rig.audio.settle();
    // the stop of the last sink waits on the server's thread while a new sink comes
    rig.audio.hold();
    feed.remove("call");
    EXPECT_TRUE(feed.add("prompter", false, second.sink()));
    rig.audio.release();
    rig.audio.settle();
    EXPECT_TRUE(feed.running());
    ASSERT_EQ(rig.audio.streams().size(), 1u);
    rig.audio.play({0.25f, 0.25f});
    rig.audio.settle();
    EXPECT_EQ(second.count(), 1u);
    EXPECT_EQ(first.count(), 0u);

    // and in the other order, never a stream without a sink
    rig.audio.hold();
    feed.remove("prompter");
    rig.audio.release();
    rig.audio.settle();
    EXPECT_TRUE(rig.audio.streams().empty());
}

TEST(MicFeed, AStreamEndedByTheServerIsStartedAfreshByTheNextAdd)
{
    AudioFeedRig rig;
    MicFeed feed = rig.feed();
    Heard heard;
    ASSERT_TRUE(feed.add("call", false, heard.sink()));
    rig.audio.settle();
    rig.audio.end(rig.audio.streams().front().id);
    rig.audio.settle();
    EXPECT_FALSE(feed.running());
    EXPECT_TRUE(rig.audio.streams().empty());
    EXPECT_TRUE(feed.add("prompter", false, heard.sink()));
    rig.audio.settle();
    EXPECT_EQ(rig.audio.streams().size(), 1u);
    EXPECT_EQ(rig.audio.asked().size(), 2u);
}

struct PlayRig
{
    FakeAudioSystem audio;
    FakeWorkQueue queue;

    PlayRig()
    {
        audio.addSink(1, QStringLiteral("speakers"), kMonitorA);
        audio.addSink(2, QStringLiteral("headset"), kMonitorB);
        audio.addSource(kMonitorA, QStringLiteral("speakers.monitor")).monitor = true;
        audio.addSource(kMonitorB, QStringLiteral("headset.monitor")).monitor = true;
        audio.info.defaultSink = QStringLiteral("speakers");
    }
    void defaultSink(const QString& name)
    {
        audio.info.defaultSink = name;
        audio.push(AudioEvent::Facility::server, AudioEvent::Type::changed);
        audio.settle();
    }
    std::vector<std::optional<quint32>> streamSources() const
    {
        std::vector<std::optional<quint32>> out;
        for (const FakeAudioSystem::Stream& s : audio.streams())
            out.push_back(s.request.source);
        return out;
    }
};

TEST(SystemAudio, RecordsTheDefaultOutputsMonitorAndFollowsANewDefaultOnlyWhileRunning)
{
    PlayRig rig;
    SystemAudio capture({.audio = &rig.audio, .queue = &rig.queue});
    Heard heard;
    ASSERT_TRUE(capture.add("call", heard.sink()));
    rig.audio.settle();
    EXPECT_EQ(rig.streamSources(), (std::vector<std::optional<quint32>>{kMonitorA}));

    rig.defaultSink(QStringLiteral("headset"));
    EXPECT_EQ(rig.streamSources(), (std::vector<std::optional<quint32>>{kMonitorB}));
    rig.audio.play({0.5f, 0.5f});
    rig.audio.settle();
    EXPECT_EQ(heard.count(), 1u);

    capture.remove("call");
    rig.audio.settle();
    const std::size_t asked = rig.audio.asked().size();
    rig.defaultSink(QStringLiteral("speakers"));
    EXPECT_TRUE(rig.audio.streams().empty());
    EXPECT_EQ(rig.audio.asked().size(), asked) << "a change while idle starts nothing";
}

TEST(SystemAudio, ARestartRacingTheLastRemoveLeavesNoCapture)
{
    PlayRig rig;
    SystemAudio capture({.audio = &rig.audio, .queue = &rig.queue});
    Heard heard;
    ASSERT_TRUE(capture.add("hold", heard.sink()));
    rig.audio.settle();
    rig.audio.hold();
    rig.audio.info.defaultSink = QStringLiteral("headset");
    rig.audio.push(AudioEvent::Facility::server, AudioEvent::Type::changed);
    capture.remove("hold");
    rig.audio.release();
    rig.audio.settle();
    EXPECT_TRUE(rig.audio.streams().empty());
    EXPECT_FALSE(capture.running());
}

TEST(SystemAudio, TheProbeStaysTwoSecondsAndOneThatCannotStartLeavesNothing)
{
    PlayRig rig;
    SystemAudio capture({.audio = &rig.audio, .queue = &rig.queue});
    capture.probe();
    EXPECT_TRUE(capture.has("probe"));
    rig.queue.advance(1.9);
    EXPECT_TRUE(capture.has("probe"));
    rig.queue.advance(0.2);
    EXPECT_FALSE(capture.has("probe"));
    rig.audio.settle();
    EXPECT_TRUE(rig.audio.streams().empty());

    rig.audio.info.defaultSink.clear(); // nothing plays anywhere
    capture.probe();
    EXPECT_FALSE(capture.has("probe"));
    rig.queue.advance(5);
    rig.audio.settle();
    EXPECT_TRUE(rig.audio.asked().size() == 1u) << "no monitor, no stream asked";
}

TEST(AudioDevices, HeadphonesAreTheVolumeRoutesAnswerForTheDefaultOutput)
{
    PlayRig rig;
    AudioDevices::headphonesOf() = [](const AudioSink& s) { return s.name == "headset"; };
    EXPECT_FALSE(AudioDevices::headphonesOn(rig.audio));
    rig.audio.info.defaultSink = QStringLiteral("headset");
    EXPECT_TRUE(AudioDevices::headphonesOn(rig.audio));
    AudioDevices::headphonesOf() = nullptr;
    EXPECT_FALSE(AudioDevices::headphonesOn(rig.audio));
}

TEST(AudioBits, PlanarAndInterleavedMixAlikeAndSilenceIsTheFloor)
{
    const AudioBuffer interleaved{.rate = 16000, .channels = 2, .samples = {0.2f, 0.4f, -1, 1}};
    const AudioBuffer planar{.rate = 16000,
                             .channels = 2,
                             .layout = AudioBuffer::Layout::planar,
                             .samples = {0.2f, -1, 0.4f, 1}};
    ASSERT_TRUE(AudioBits::mono(planar));
    EXPECT_EQ(AudioBits::mono(planar)->samples, AudioBits::mono(interleaved)->samples);
    EXPECT_FLOAT_EQ(AudioBits::mono(planar)->samples[0], 0.3f);
    EXPECT_EQ(AudioBits::mono(AudioBuffer{.rate = 16000, .channels = 2}), std::nullopt);
    EXPECT_EQ(AudioBits::db(AudioBuffer{.rate = 16000, .channels = 1, .samples = {0, 0}}), -160);
    EXPECT_EQ(AudioBits::db(AudioBuffer{.rate = 16000, .channels = 1}), -160);
}

} // namespace
