// Against the private sound server of scripts/pulse-run: its inputs
// ombry_mic_a and ombry_mic_b, pactl and parecord, and the script itself to
// stop, start and signal the server.
#include "platform/audio/SoundServer.h"

#include "TestPrint.h"
#include "base/Defaults.h"
#include "privacy/AudioProp.h"
#include "privacy/CaptureSensors.h"
#include "privacy/MicMute.h"
#include "support/Processes.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kWaitMs = 30000; // a bound only: every wait ends on the state it needs
const QString kMicA = QStringLiteral("ombry_mic_a");
const QString kMicB = QStringLiteral("ombry_mic_b");

// "yes" or "no", as the server itself says.
QString muteOf(const QString& source)
{
    return pactl({QStringLiteral("get-source-mute"), source}).section(u' ', -1);
}

void server(const QStringList& args)
{
    runTool(qEnvironmentVariable("PULSE_RUN"), args);
}

// parecord taking sound from one input until it is stopped.
class Recording
{
public:
    explicit Recording(const QString& source)
    {
        m_process.start(QStringLiteral("parecord"),
                        {QStringLiteral("-d"), source, QStringLiteral("/dev/null")});
        m_process.waitForStarted(kWaitMs);
    }
    ~Recording() { stop(); }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(kWaitMs))
            m_process.kill();
    }

private:
    QProcess m_process;
};

// A connection of its own with the sensors and the mute on the main queue.
struct LiveRig
{
    std::unique_ptr<AudioSystem> audio = SoundServer::connect();
    std::unique_ptr<Defaults> defaults = Defaults::inMemory();
    QStringList pills;
    QStringList logged;
    int reads = 0;
    CaptureSensors sensors{{.queue = WorkQueue::main(),
                            .audio = *audio,
                            .log = [](const QString&) {},
                            .trace =
                                [this](const char* step) {
                                    if (QLatin1String(step) == QLatin1String("read"))
                                        ++reads;
                                }}};
    MicMute mute{
        {.queue = WorkQueue::main(),
         .audio = *audio,
         .sensors = sensors,
         .defaults = defaults.get(),
         .offer = [this](const PillContent& c, double) { pills << std::get<NotePill>(c).title; },
         .refreshStage = [] {},
         .haptic = [](Haptics::Pattern) {},
         .log = [this](const QString& line) { logged << line; }}};

    LiveRig()
    {
        // every test starts from inputs that are live and at full volume
        for (const QString& s : {kMicA, kMicB}) {
            pactl({QStringLiteral("set-source-mute"), s, QStringLiteral("0")});
            pactl({QStringLiteral("set-source-volume"), s, QStringLiteral("100%")});
        }
        sensors.onChange = [this] { mute.sensorsChanged(); };
    }
    bool reachable()
    {
        return QTest::qWaitFor([this] { return audio->reachable(); }, kWaitMs);
    }
    bool startedWithServer()
    {
        if (!reachable())
            return false;
        sensors.start();
        return true;
    }
    std::optional<quint32> index(const QString& name) const
    {
        return AudioProp::device(*audio, name);
    }
    bool userOn(const QString& source)
    {
        return QTest::qWaitFor(
            [&] {
                const QList<MicUser>& users = sensors.micUsers();
                return users.size() == 1 && users[0].name == QLatin1String("parecord") &&
                       users[0].devices == QList<quint32>{index(source).value_or(~0u)};
            },
            kWaitMs);
    }
};

TEST(SoundServer, ListsTheInputsAndKeepsTheirStateCurrent)
{
    LiveRig r;
    ASSERT_TRUE(r.reachable());
    QStringList inputs;
    for (const AudioSource& s : AudioProp::inputs(*r.audio))
        inputs << s.name;
    EXPECT_EQ(inputs, (QStringList{kMicA, kMicB})) << "the output's monitor is no input";
    EXPECT_EQ(AudioProp::defaultInput(*r.audio), r.index(kMicA));

    // a change made by another program reaches the state by the server's notice
    pactl({QStringLiteral("set-source-mute"), kMicB, QStringLiteral("1")});
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return AudioProp::source(*r.audio, *r.index(kMicB)).value_or(AudioSource()).mute; },
        kWaitMs));
}

TEST(SoundServer, ARecordingIsAMicrophoneUserUntilItStops)
{
    LiveRig r;
    ASSERT_TRUE(r.startedWithServer());
    Recording recording(kMicA);
    ASSERT_TRUE(r.userOn(kMicA));
    EXPECT_EQ(r.sensors.inputsInUse().size(), 1);

    recording.stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return r.sensors.micUsers().isEmpty(); }, kWaitMs));
}

TEST(SoundServer, MutesTheRecordedInputRaisesTheAlarmOnceWhenLiftedOutsideAndGivesItBack)
{
    LiveRig r;
    ASSERT_TRUE(r.startedWithServer());
    Recording recording(kMicB);
    ASSERT_TRUE(r.userOn(kMicB));

    r.mute.mute();
    EXPECT_EQ(muteOf(kMicB), QStringLiteral("yes"));
    EXPECT_EQ(muteOf(kMicA), QStringLiteral("no"));
    EXPECT_TRUE(r.mute.holding());
    EXPECT_EQ(r.pills, QStringList{QStringLiteral("Muted")});

    const QString alarm = QStringLiteral("Mic still live · ") + kMicB;
    pactl({QStringLiteral("set-source-mute"), kMicB, QStringLiteral("0")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.pills.contains(alarm); }, kWaitMs));
    EXPECT_FALSE(r.mute.holding());
    // muted and lifted again from outside: judged each time, the alarm stays one
    pactl({QStringLiteral("set-source-mute"), kMicB, QStringLiteral("1")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.mute.holding(); }, kWaitMs));
    pactl({QStringLiteral("set-source-mute"), kMicB, QStringLiteral("0")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !r.mute.holding(); }, kWaitMs));
    EXPECT_EQ(r.pills.count(alarm), 1);

    pactl({QStringLiteral("set-source-mute"), kMicB, QStringLiteral("1")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.mute.holding(); }, kWaitMs));
    r.mute.unmute(QStringLiteral("tap"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return muteOf(kMicB) == QLatin1String("no"); }, kWaitMs));
}

TEST(SoundServer, ASetTheServerDoesNotAnswerFailsAfterAQuarterSecondAndChangesNothing)
{
    LiveRig r;
    ASSERT_TRUE(r.startedWithServer());
    Recording recording(kMicA);
    ASSERT_TRUE(r.userOn(kMicA));
    const quint32 a = *r.index(kMicA);

    server({QStringLiteral("--signal"), QStringLiteral("STOP")});
    QElapsedTimer timer;
    timer.start();
    const bool set = r.audio->setSourceMute(a, true);
    const qint64 elapsed = timer.elapsed();
    // the mute's own road: every way to mute fails, nothing is recorded
    r.mute.mute();
    server({QStringLiteral("--signal"), QStringLiteral("CONT")});

    EXPECT_FALSE(set);
    EXPECT_GE(elapsed, 240);
    EXPECT_LT(elapsed, 10000) << "it gives up instead of waiting for the server";
    EXPECT_TRUE(r.mute.records().isEmpty());
    EXPECT_EQ(r.pills, QStringList{QStringLiteral("Mic still live · ") + kMicA});

    // the server ran the requests when it came back, and the undoing behind
    // them: a set that answers proves that all before it were done
    ASSERT_TRUE(r.audio->setSourceMute(*r.index(kMicB), false));
    EXPECT_EQ(muteOf(kMicA), QStringLiteral("no"));
    EXPECT_TRUE(
        pactl({QStringLiteral("get-source-volume"), kMicA}).contains(QLatin1String("100%")));
}

TEST(SoundServer, AServerRestartKeepsTheRecordsAndTheLiftFollowsTheReconnect)
{
    LiveRig r;
    ASSERT_TRUE(r.startedWithServer());
    Recording recording(kMicA);
    ASSERT_TRUE(r.userOn(kMicA));
    r.mute.mute();
    ASSERT_TRUE(r.mute.holding());

    server({QStringLiteral("--stop")});
    recording.stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !r.audio->reachable(); }, kWaitMs));
    // a read while the server is away keeps the picture and the records
    const int reads = r.reads;
    r.sensors.soon();
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.reads > reads; }, kWaitMs));
    EXPECT_EQ(r.sensors.micUsers().size(), 1);
    EXPECT_EQ(r.mute.records().size(), 1);
    EXPECT_TRUE(r.defaults->contains(QString::fromLatin1(MicMute::kKey)));

    server({QStringLiteral("--start")});
    ASSERT_TRUE(r.reachable()) << "a new connection follows the failed one";
    QElapsedTimer sinceBack;
    sinceBack.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.sensors.micUsers().isEmpty(); }, kWaitMs));
    EXPECT_EQ(r.mute.records().size(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.mute.records().isEmpty(); }, 2 * kWaitMs));
    EXPECT_GE(sinceBack.elapsed(), 10000) << "10 s without capture after the reconnect";
    EXPECT_EQ(r.logged, QStringList{QStringLiteral("unmuted (no capture for 10 s)")});
    EXPECT_FALSE(r.defaults->contains(QString::fromLatin1(MicMute::kKey)));
    EXPECT_EQ(muteOf(kMicA), QStringLiteral("no"));
}

} // namespace
