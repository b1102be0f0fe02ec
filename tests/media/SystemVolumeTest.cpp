// The system volume against the private sound server of scripts/pulse-run:
// its null output ombry_out, pactl, and a second output made here.
#include "media/SystemVolume.h"

#include "TestPrint.h"
#include "platform/audio/SoundServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

template <typename F> bool waitFor(F done)
{
    const QDeadlineTimer deadline(30000); // a bound only
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

QString pactl(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("pactl"), args);
    if (!p.waitForFinished(60000))
        return QStringLiteral("(no answer)");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

class SystemVolumeLive : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(waitFor([this] {
            return audio->reachable() && audio->server().defaultSink == QStringLiteral("ombry_out");
        })) << "the private server's output";
        pactl({QStringLiteral("set-sink-mute"), QStringLiteral("ombry_out"), QStringLiteral("0")});
        volume = std::make_unique<SystemVolume>(*audio);
    }

    std::unique_ptr<AudioSystem> audio = SoundServer::connect();
    std::unique_ptr<SystemVolume> volume;
};

TEST_F(SystemVolumeLive, ReadsAndSetsTheLevelAndTheMute)
{
    ASSERT_TRUE(volume->setCoreAudio(0.25));
    EXPECT_NEAR(*volume->readCoreAudio(false), 0.25, 0.001) << "at once, before the server's echo";
    ASSERT_TRUE(waitFor([] {
        return pactl({QStringLiteral("get-sink-volume"), QStringLiteral("ombry_out")})
            .contains(QStringLiteral(" 25%"));
    }));
    EXPECT_DOUBLE_EQ(volume->cached(), 0.25);

    volume->toggleMute();
    ASSERT_TRUE(waitFor([this] { return volume->readCoreAudio(false) == 0.0; }));
    EXPECT_NEAR(*volume->readCoreAudio(true), 0.25, 0.001) << "the level under the mute";
    EXPECT_EQ(pactl({QStringLiteral("get-sink-mute"), QStringLiteral("ombry_out")}),
              QStringLiteral("Mute: yes"));
    volume->toggleMute();
    ASSERT_TRUE(waitFor([this] { return volume->readCoreAudio(false) > 0.2; }));
}

TEST_F(SystemVolumeLive, OutsideChangesArriveThroughTheHooks)
{
    std::optional<double> changed;
    std::optional<VolumeRoute> routed;
    volume->onChange = [&](double level) { changed = level; };
    volume->onRoute = [&](const VolumeRoute& r) { routed = r; };
    EXPECT_EQ(volume->route().name, QStringLiteral("Ombry-out"));

    pactl({QStringLiteral("set-sink-volume"), QStringLiteral("ombry_out"), QStringLiteral("40%")});
    ASSERT_TRUE(waitFor([&] { return changed && std::abs(*changed - 0.4) < 0.001; }));

    // a mute is news of its own, also where the level under it stays the same
    std::optional<bool> muted;
    volume->onMute = [&](bool m) { muted = m; };
    EXPECT_FALSE(volume->muted());
    pactl({QStringLiteral("set-sink-mute"), QStringLiteral("ombry_out"), QStringLiteral("1")});
    ASSERT_TRUE(waitFor([&] { return muted == true; }));
    EXPECT_TRUE(volume->muted());
    pactl({QStringLiteral("set-sink-mute"), QStringLiteral("ombry_out"), QStringLiteral("0")});
    ASSERT_TRUE(waitFor([&] { return muted == false; }));
    EXPECT_FALSE(volume->muted());

    const QString module =
        pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
               QStringLiteral("sink_name=ombry_two"),
               QStringLiteral("sink_properties=device.description=Desk-Speaker")});
    pactl({QStringLiteral("set-default-sink"), QStringLiteral("ombry_two")});
    ASSERT_TRUE(waitFor([&] { return routed.has_value(); }));
    EXPECT_EQ(routed->name, QStringLiteral("Desk-Speaker"));
    EXPECT_FALSE(routed->headphones);
    pactl({QStringLiteral("set-default-sink"), QStringLiteral("ombry_out")});
    pactl({QStringLiteral("unload-module"), module});
}

} // namespace
