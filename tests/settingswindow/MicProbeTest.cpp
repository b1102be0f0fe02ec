// The microphone row against the private sound server of scripts/pulse-run,
// which starts with an output and no input.
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundServer.h"
#include "platform/kernel/Cameras.h"
#include "settingswindow/NeedsRow.h"
#include "settingswindow/PermissionProbe.h"
#include "support/Until.h"
#include "ui/NoirKit.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString micChip(const PermissionProbe& probe)
{
    const std::optional<PermissionRow> row = probe.row(QStringLiteral("mic"));
    return row ? NeedsRow::chipText(*row) : QString();
}

bool pulseRun(const QStringList& args)
{
    return QProcess::execute(qEnvironmentVariable("PULSE_RUN"), args) == 0;
}

TEST(MicrophoneRow, FollowsTheInputsTheSoundServerKnows)
{
    ASSERT_FALSE(qEnvironmentVariable("PULSE_RUN").isEmpty()) << "run under scripts/pulse-run";
    const std::unique_ptr<AudioSystem> audio = SoundServer::connect();
    ASSERT_TRUE(until([&] { return audio->reachable(); }));
    QTemporaryDir dev;
    Cameras cameras({.devDir = dev.path(), .procRoot = dev.path(), .udevData = dev.path()});
    PermissionProbe probe(PermissionSources::system(
        {.sessionBus = [] { return QDBusConnection(QStringLiteral("no bus")); },
         .systemBus = [] { return QDBusConnection(QStringLiteral("no bus")); },
         .cameras = &cameras,
         .audio = audio.get(),
         .calendar = [] { return CalendarModel::Access::notAsked; },
         .speechModel = [] { return false; }}));

    // an output's monitor is no microphone
    EXPECT_EQ(micChip(probe), QStringLiteral("Microphone · Not available on this system"));
    EXPECT_EQ(probe.row(QStringLiteral("mic"))->dot(), IOS::gray());

    int changes = 0;
    QObject::connect(&probe, &PermissionProbe::changed, [&] { ++changes; });
    ASSERT_TRUE(pulseRun({QStringLiteral("--add-source"), QStringLiteral("ombry_mic_late")}));
    // the state is taken in before the notice reaches the GUI thread
    ASSERT_TRUE(until([&] { return changes > 0 && probe.usable(QStringLiteral("mic")); }))
        << "the rows hear of the new input";
    EXPECT_EQ(micChip(probe), QStringLiteral("Microphone · Not needed on Linux"));

    // no sound server: nothing to record from
    ASSERT_TRUE(pulseRun({QStringLiteral("--stop")}));
    ASSERT_TRUE(until([&] { return !probe.usable(QStringLiteral("mic")); }));
    EXPECT_EQ(micChip(probe), QStringLiteral("Microphone · Not available on this system"));
}

} // namespace
