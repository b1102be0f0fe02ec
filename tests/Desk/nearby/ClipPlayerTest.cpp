// Voice clips played against the private sound server of scripts/pulse-run.
#include "Desk/nearby/ClipPlayer.h"

#include "Desk/nearby/ClipRecorder.h"
#include "support/Processes.h"
#include "support/Until.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr int kClipPlayerWaitMs = 30000; // a bound only

// A clip of a tone, `seconds` long.
QString makeClip(const QTemporaryDir& dir, const QString& name, double seconds)
{
    const QString url = dir.filePath(name);
    ClipRecorder recorder(url);
    const std::size_t total = std::size_t(seconds * 48000);
    for (std::size_t at = 0; at < total; at += 2048) {
        AudioBuffer b{.rate = 48000, .channels = 1};
        b.samples.resize(std::min<std::size_t>(2048, total - at));
        for (std::size_t i = 0; i < b.samples.size(); ++i)
            b.samples[i] =
                0.3f * float(std::sin(2 * std::numbers::pi * 330 * double(at + i) / 48000));
        recorder.write(b);
    }
    recorder.close();
    return url;
}

int streamsPlaying()
{
    return int(pactl({"list", "short", "sink-inputs"}).split(u'\n', Qt::SkipEmptyParts).size());
}

class ClipPlayerTest : public testing::Test
{
protected:
    QTemporaryDir dir;
    // Long enough that neither ends by itself while a test runs.
    const QString first = makeClip(dir, "first.m4a", 30);
    const QString second = makeClip(dir, "second.m4a", 30);
    ClipPlayer player;
};

TEST_F(ClipPlayerTest, ASecondClipStopsTheFirst)
{
    player.play(first);
    ASSERT_TRUE(until([&] { return player.playing() == first && streamsPlaying() == 1; },
                      kClipPlayerWaitMs));
    player.play(second);
    ASSERT_TRUE(until([&] { return player.playing() == second; }, kClipPlayerWaitMs));
    EXPECT_TRUE(until([] { return streamsPlaying() == 1; }, 10000)) << streamsPlaying();
}

TEST_F(ClipPlayerTest, AMissingFilePlaysNothing)
{
    player.play(first);
    ASSERT_TRUE(until([&] { return player.playing() == first && streamsPlaying() == 1; },
                      kClipPlayerWaitMs));
    player.play(dir.filePath("gone.m4a"));
    EXPECT_TRUE(player.playing().isEmpty());
    EXPECT_TRUE(until([] { return streamsPlaying() == 0; }, 10000)) << streamsPlaying();
}

} // namespace
