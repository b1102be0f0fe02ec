#include "privacy/CaptureSensors.h"

#include "TestPrint.h"
#include "fakes/FakeAudioSystem.h"
#include "fakes/FakeWorkQueue.h"
#include "platform/dbus/SessionEvents.h"
#include "platform/kernel/Cameras.h"
#include "privacy/AudioProp.h"
#include "privacy/CaptureRules.h"
#include "privacy/PrivacyRules.h"
#include "privacy/SensorWatch.h"

#include <QDBusConnection>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using F = AudioEvent::Facility;
using T = AudioEvent::Type;

constexpr qint32 kOwnPid = 77;

inline void PrintTo(const MicUser& u, std::ostream* os)
{
    *os << "{" << u.pid << " " << u.bundleID.toStdString() << " " << u.name.toStdString()
        << " devices " << u.devices.size() << "}";
}

// The sensors on a fake server and a queue whose time the test moves: a
// monitor of the output (0) and one microphone (1, the default input).
struct SensorRig
{
    FakeWorkQueue queue;
    FakeAudioSystem audio;
    QHash<qint32, AppIdentity::Keys> keys;
    std::vector<std::pair<QString, double>> steps; // "sync" and "read", with their time
    QStringList logged;
    int changes = 0;
    int firstReads = 0;
    std::unique_ptr<CaptureSensors> sensors;

    explicit SensorRig(SessionEvents* session = nullptr, Cameras* cameras = nullptr)
    {
        audio.addSource(0, QStringLiteral("out.monitor")).monitor = true;
        audio.addSource(1, QStringLiteral("mic"), QStringLiteral("Microphone"));
        audio.info.defaultSource = QStringLiteral("mic");
        sensors = std::make_unique<CaptureSensors>(CaptureServices{
            .queue = queue,
            .audio = audio,
            .cameras = cameras,
            .session = session,
            .clock = [this] { return queue.now; },
            .ownPid = kOwnPid,
            .keys = [this](qint32 pid) { return keys.value(pid); },
            .log = [this](const QString& line) { logged << line; },
            .trace = [this](const char* step) { steps.emplace_back(step, queue.now); },
        });
        sensors->onChange = [this] { ++changes; };
        sensors->onFirstRead = [this] { ++firstReads; };
    }

    // Started, with the first picture taken and the counts cleared.
    void started()
    {
        sensors->start();
        queue.advance(5);
        clear();
    }
    void clear()
    {
        steps.clear();
        logged.clear();
        changes = 0;
    }
    int count(const char* step) const
    {
        return int(std::count_if(steps.begin(), steps.end(),
                                 [step](const auto& s) { return s.first == step; }));
    }
    std::vector<double> times(const char* step) const
    {
        std::vector<double> t;
        for (const auto& s : steps)
            if (s.first == step)
                t.push_back(s.second);
        return t;
    }
    QStringList names() const
    {
        QStringList n;
        for (const MicUser& u : sensors->micUsers())
            n << u.name;
        return n;
    }
};

TEST(SensorWatch, PlansWhatToStartAndStopFollowing)
{
    const auto p = SensorWatch::plan(QSet<int>{1, 2}, QList<int>{2, 3, 3});
    EXPECT_EQ(p.add, QList<int>{3});
    EXPECT_EQ(p.remove, QList<int>{1});
    const auto same = SensorWatch::plan(QSet<QString>{QStringLiteral("a")}, {QStringLiteral("a")});
    EXPECT_TRUE(same.add.isEmpty());
    EXPECT_TRUE(same.remove.isEmpty());
}

// The holders' side of the read decision beyond one call app on the mic.
TEST(CaptureRules, ReadsWhenAnyHolderLeavesAndNeverForNobody)
{
    struct Case
    {
        const char* name;
        QSet<int> processes;
        QSet<int> holders;
        bool read;
    };
    const Case cases[] = {
        {"nobody_on_the_mic_a_process_leaves", {1, 2}, {}, false},
        {"one_of_two_holders_leaves", {1, 7}, {7, 8}, true},
        {"both_holders_stay", {1, 7, 8}, {7, 8}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CaptureRules::readNeeded<int>({.processes = c.processes, .holders = c.holders}),
                  c.read);
    }
}

TEST(CaptureSensors, ABurstOfStartStopStartReadsOnce)
{
    SensorRig r;
    r.started();
    const int before = r.audio.outputReads;
    r.audio.addOutput(10, 1, 500, QStringLiteral("Recorder"));
    r.audio.push(F::sourceOutput, T::added, 10);
    r.queue.advance(0.1);
    r.audio.output(10)->corked = true;
    r.audio.push(F::sourceOutput, T::changed, 10);
    r.queue.advance(0.1);
    r.audio.output(10)->corked = false;
    r.audio.push(F::sourceOutput, T::changed, 10);
    r.queue.advance(2);

    EXPECT_EQ(r.count("read"), 1);
    EXPECT_EQ(r.audio.outputReads - before, 1) << "the streams were read once";
    ASSERT_EQ(r.times("read").size(), 1u);
    EXPECT_NEAR(r.times("read")[0], 5.2 + 0.25, 1e-6) << "0.25 s after the last notice";
    EXPECT_EQ(r.names(), QStringList{QStringLiteral("Recorder")});
    EXPECT_EQ(r.changes, 1);
}

TEST(CaptureSensors, SyncsAtMostEveryHalfSecond)
{
    SensorRig r;
    r.started();
    // a source list notice every 0.1 s for 3 s
    for (int i = 0; i < 30; ++i) {
        r.audio.push(F::source, T::added, 1);
        r.queue.advance(0.1);
    }
    r.queue.advance(2);
    const std::vector<double> syncs = r.times("sync");
    ASSERT_GE(syncs.size(), 5u);
    EXPECT_LE(syncs.size(), 7u);
    EXPECT_GE(syncs[0] - 5, 0.25 - 1e-6) << "never sooner than 0.25 s after a request";
    for (size_t i = 1; i < syncs.size(); ++i)
        EXPECT_GE(syncs[i] - syncs[i - 1], 0.5 - 1e-6) << "sync " << i;
    EXPECT_EQ(r.count("read"), 0) << "nothing changed: no read";
}

TEST(CaptureSensors, AWakeAlwaysReadsAServerNoticeOnlyWhenSomethingChanged)
{
    SessionEvents events{QDBusConnection(QStringLiteral("none")),
                         QDBusConnection(QStringLiteral("none"))};
    SensorRig r(&events);
    r.started();

    r.audio.push(F::server, T::changed);
    r.queue.advance(2);
    EXPECT_EQ(r.count("sync"), 1);
    EXPECT_EQ(r.count("read"), 0);

    r.clear();
    emit events.woke();
    r.queue.advance(2);
    EXPECT_EQ(r.count("sync"), 1);
    EXPECT_EQ(r.count("read"), 1);
}

TEST(CaptureSensors, AnUnchangedReadCallsNoHookAndLogsNothing)
{
    SensorRig r;
    r.sensors->start();
    r.queue.advance(5);
    EXPECT_EQ(r.changes, 1) << "the first picture has the microphone";
    EXPECT_EQ(r.logged, QStringList{QStringLiteral("mic: [] · camera false")});
    r.clear();

    r.audio.push(F::sourceOutput, T::changed, 99);
    r.audio.push(F::source, T::changed, 1);
    r.queue.advance(2);
    EXPECT_EQ(r.count("read"), 1);
    EXPECT_EQ(r.changes, 0);
    EXPECT_TRUE(r.logged.isEmpty());

    r.audio.addOutput(3, 1, 600, QStringLiteral("Recorder"));
    r.audio.push(F::sourceOutput, T::added, 3);
    r.queue.advance(2);
    EXPECT_EQ(r.changes, 1);
    EXPECT_EQ(r.logged, QStringList{QStringLiteral("mic: [\"Recorder\"] · camera false")});
}

TEST(CaptureSensors, NamesTheCapturingProcessesAndOnlyThose)
{
    SensorRig r;
    r.audio.addSource(2, QStringLiteral("headset"));
    r.keys[700] = {.exe = QStringLiteral("zoom")};
    r.keys[800] = {.exe = QStringLiteral("parec")};
    // this application itself, by its pid
    r.audio.addOutput(1, 1, kOwnPid, QStringLiteral("ombry"));
    // a helper of this application, by the identifier its stream states
    r.audio.addOutput(2, 1, 600, QStringLiteral("Tamrish helper"))
        .props.insert(QStringLiteral("application.id"), QStringLiteral("com.pendrel.tamrish"));
    // Zoom on both inputs: one user with both devices, in stream order
    r.audio.addOutput(3, 2, 700, QStringLiteral("zoom.us"));
    r.audio.addOutput(4, 1, 700, QStringLiteral("zoom.us"));
    // a program that records the desktop's sound, and a paused stream
    r.audio.addOutput(5, 0, 800, QStringLiteral("desktop recorder"));
    r.audio.addOutput(6, 1, 900, QStringLiteral("paused"), true);
    // a stream that states no pid: its identifier is its stream id
    r.audio.addOutput(7, 2, 0, {})
        .props.insert(QStringLiteral("application.id"), QStringLiteral("org.example.Notes"));
    r.sensors->start();

    ASSERT_EQ(r.sensors->micUsers().size(), 2);
    EXPECT_EQ(r.sensors->micUsers()[0], (MicUser{.pid = 700,
                                                 .bundleID = QStringLiteral("us.zoom.xos"),
                                                 .name = QStringLiteral("Zoom"),
                                                 .devices = {2, 1}}));
    EXPECT_EQ(r.sensors->micUsers()[1], (MicUser{.pid = 0,
                                                 .bundleID = QStringLiteral("org.example.Notes"),
                                                 .name = QStringLiteral("Notes"),
                                                 .devices = {2}}));
    QList<quint32> ids;
    for (const InputInfo& i : r.sensors->inputs())
        ids << i.id;
    EXPECT_EQ(ids, (QList<quint32>{1, 2})) << "the monitor is no input";
}

TEST(CaptureSensors, InputsInUseFallBackToRunningInputsAndAreEmptyWithoutUsers)
{
    const QList<InputInfo> inputs{{.id = 1, .uid = QStringLiteral("built-in"), .running = true},
                                  {.id = 2, .uid = QStringLiteral("usb")}};
    const MicUser blind{.pid = 5, .name = QStringLiteral("Zoom")};
    const MicUser onUsb{.pid = 6, .name = QStringLiteral("Chrome"), .devices = {2}};

    EXPECT_EQ(CaptureSensors::inUse({blind}, inputs), QList<InputInfo>{inputs[0]});
    EXPECT_EQ(CaptureSensors::inUse({onUsb, blind}, inputs), QList<InputInfo>{inputs[1]});
    EXPECT_TRUE(CaptureSensors::inUse({}, inputs).isEmpty());
}

TEST(CaptureSensors, DescribesInputsASourceWithoutANameIsFoundByItsUid)
{
    SensorRig r;
    AudioSource& bt =
        r.audio.addSource(4, QStringLiteral("bluez_input.buds"), QStringLiteral(" Buds "));
    bt.props.insert(QStringLiteral("device.api"), QStringLiteral("bluez5"));
    bt.rate = 16000;
    bt.running = true;
    r.audio.addSource(5, {}, QStringLiteral("Line in"));
    r.sensors->start();

    const QList<InputInfo>& inputs = r.sensors->inputs();
    ASSERT_EQ(inputs.size(), 3);
    EXPECT_EQ(inputs[1], (InputInfo{.id = 4,
                                    .uid = QStringLiteral("bluez_input.buds"),
                                    .name = QStringLiteral(" Buds "),
                                    .transport = PrivacyRules::bluetooth,
                                    .rate = 16000,
                                    .running = true}));
    EXPECT_EQ(inputs[2].uid, QStringLiteral("dev-5"));
    EXPECT_EQ(AudioProp::device(r.audio, QStringLiteral("dev-5")), std::optional<quint32>(5));
    EXPECT_EQ(AudioProp::device(r.audio, QStringLiteral("dev-9")), std::nullopt);
}

TEST(AudioProp, TransportsFromTheSourcesProperties)
{
    struct Case
    {
        const char* name;
        AudioProps props;
        quint32 want;
    };
    const Case cases[] = {
        {"built_in", {{"device.form_factor", "internal"}}, PrivacyRules::builtIn},
        {"le_audio",
         {{"device.api", "bluez5"}, {"api.bluez5.profile", "bap-duplex"}},
         PrivacyRules::bluetoothLE},
        {"headset",
         {{"device.api", "bluez5"}, {"api.bluez5.profile", "headset-head-unit"}},
         PrivacyRules::bluetooth},
        {"bluetooth_bus", {{"device.bus", "bluetooth"}}, PrivacyRules::bluetooth},
        {"usb", {{"device.bus", "usb"}}, 0},
        {"nothing", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AudioProp::transport(AudioSource{.props = c.props}), c.want);
    }
}

TEST(AudioProp, TheDefaultInputIsNoneForAMonitorOrAMissingSource)
{
    SensorRig r;
    EXPECT_EQ(AudioProp::defaultInput(r.audio), std::optional<quint32>(1));
    r.audio.info.defaultSource = QStringLiteral("out.monitor");
    EXPECT_EQ(AudioProp::defaultInput(r.audio), std::nullopt);
    r.audio.info.defaultSource = QStringLiteral("gone");
    EXPECT_EQ(AudioProp::defaultInput(r.audio), std::nullopt);
    r.audio.info.defaultSource.clear();
    EXPECT_EQ(AudioProp::defaultInput(r.audio), std::nullopt);
}

TEST(CaptureSensors, WithoutTheServerTheLastPictureHolds)
{
    SensorRig r;
    r.audio.addOutput(3, 1, 600, QStringLiteral("Recorder"));
    r.started();
    ASSERT_EQ(r.names(), QStringList{QStringLiteral("Recorder")});

    r.audio.setUp(false);
    r.sensors->soon();
    r.queue.advance(2);
    EXPECT_EQ(r.count("read"), 1);
    EXPECT_EQ(r.names(), QStringList{QStringLiteral("Recorder")});
    EXPECT_EQ(r.sensors->inputs().size(), 1);
    EXPECT_EQ(r.changes, 0);

    r.audio.removeOutput(3);
    r.audio.setUp(true);
    r.queue.advance(2);
    EXPECT_TRUE(r.names().isEmpty()) << "the server back is read again";
    EXPECT_EQ(r.changes, 1);
}

TEST(CaptureSensors, TheFirstReadWaitsForTheServerAtMostOneSecond)
{
    SensorRig waits;
    waits.audio.up = false;
    waits.sensors->start();
    waits.queue.advance(0.3);
    EXPECT_EQ(waits.count("read"), 0);
    waits.audio.setUp(true);
    EXPECT_EQ(waits.count("sync"), 1);
    EXPECT_EQ(waits.count("read"), 1) << "at once when the server comes";
    EXPECT_EQ(waits.firstReads, 1);
    waits.queue.advance(5);
    EXPECT_EQ(waits.count("read"), 1);

    SensorRig none;
    none.audio.up = false;
    none.sensors->start();
    none.queue.advance(1);
    EXPECT_EQ(none.count("read"), 1) << "after 1 s without a server";
    EXPECT_EQ(none.firstReads, 0) << "no reachable read yet";
    none.audio.setUp(true);
    none.queue.advance(2);
    EXPECT_EQ(none.firstReads, 1);
    none.audio.setUp(false);
    none.audio.setUp(true);
    none.queue.advance(2);
    EXPECT_EQ(none.firstReads, 1) << "once only";
}

TEST(CaptureSensors, ACameraNodeOpenedOrClosedLeadsToARead)
{
    QTemporaryDir dev;
    QFile node(dev.path() + QStringLiteral("/video0"));
    ASSERT_TRUE(node.open(QIODevice::WriteOnly));
    node.close();
    Cameras cameras(
        CameraOptions{.devDir = dev.path(), .query = [](int) { return std::optional(true); }});
    SensorRig r(nullptr, &cameras);
    r.started();
    ASSERT_FALSE(r.sensors->cameraOn());

    // this process holds the node, as a program that films would
    ASSERT_TRUE(node.open(QIODevice::ReadOnly));
    const auto heard = [&](bool on) {
        return QTest::qWaitFor(
            [&] {
                r.queue.advance(0.05);
                return r.sensors->cameraOn() == on;
            },
            20000);
    };
    ASSERT_TRUE(heard(true));
    EXPECT_EQ(r.count("read"), 1);
    EXPECT_EQ(r.changes, 1);
    node.close();
    ASSERT_TRUE(heard(false));
    EXPECT_EQ(r.changes, 2);
}

} // namespace
