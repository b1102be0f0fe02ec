// The microphone feed and the capture of what plays, against the private
// sound server of scripts/pulse-run (the output ombry_out and the inputs
// ombry_mic_a and ombry_mic_b), with pactl and paplay. Logging is on.
#include "Desk/audio/AudioBits.h"
#include "Desk/audio/HouseEars.h"
#include "Desk/audio/MicFeed.h"
#include "Desk/audio/SystemAudio.h"
#include "Desk/calls/CallEars.h"
#include "TestPrint.h"
#include "base/Defaults.h"
#include "base/Log.h"
#include "platform/audio/SoundServer.h"
#include "privacy/CallBar.h"
#include "privacy/CaptureSensors.h"
#include "support/LogLines.h"
#include "support/Processes.h"
#include "support/Until.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

namespace {

constexpr int kWaitMs = 30000; // a bound only: every wait ends on the state it needs

bool waitFor(const std::function<bool()>& done)
{
    return until(done, kWaitMs);
}

// The names of the sources this process records from now, one per stream.
QStringList ourStreams()
{
    QHash<QString, QString> names; // index -> name
    for (const QString& line : pactl({"list", "short", "sources"}).split(u'\n'))
        if (const QStringList f = line.split(u'\t'); f.size() > 1)
            names.insert(f[0], f[1]);
    QStringList out;
    QString source;
    const QString pid = QString::number(QCoreApplication::applicationPid());
    for (const QString& raw : pactl({"list", "source-outputs"}).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("Source Output #")))
            source.clear();
        if (line.startsWith(QLatin1String("Source: ")))
            source = line.mid(8);
        if (line == QStringLiteral("application.process.id = \"%1\"").arg(pid))
            out << names.value(source, source);
    }
    return out;
}

// A source's rate as the server lists it ("float32le 2ch 48000Hz").
quint32 rateOf(const QString& source)
{
    static const QRegularExpression hz(QStringLiteral("(\\d+)Hz"));
    for (const QString& line : pactl({"list", "short", "sources"}).split(u'\n')) {
        const QStringList f = line.split(u'\t');
        if (f.size() > 3 && f[1] == source)
            return hz.match(f[3]).captured(1).toUInt();
    }
    return 0;
}

struct Server
{
    std::unique_ptr<AudioSystem> audio = SoundServer::connect();
    Server() { EXPECT_TRUE(audio->waitReachable(kWaitMs / 1000.0)); }
    // Waits until every job posted to the server's thread so far ran.
    void settle()
    {
        std::atomic<bool> ran{false};
        audio->post([&ran] { ran = true; });
        EXPECT_TRUE(waitFor([&ran] { return ran.load(); }));
    }
};

// The loudest level a sink heard so far, in dB.
struct Meter
{
    std::mutex mutex;
    float loudest = -160;
    int buffers = 0;
    AudioFeed::Sink sink()
    {
        return [this](const AudioBuffer& b) {
            const std::lock_guard lock(mutex);
            loudest = std::max(loudest, AudioBits::db(b));
            ++buffers;
        };
    }
    float level()
    {
        const std::lock_guard lock(mutex);
        return loudest;
    }
    int count()
    {
        const std::lock_guard lock(mutex);
        return buffers;
    }
};

TEST(MicFeedPulse, TwoSinksShareOneStreamAndTheLastOutLeavesNoneOfOurs)
{
    ASSERT_TRUE(Log::on()) << "ctest runs this binary with BRISEL_LOG=1";
    Server server;
    MicFeed feed({.audio = server.audio.get()});
    Meter call;
    Meter prompter;
    const QString input = pactl({"get-default-source"});
    const QStringList lines =
        linesPrinted("[mic]", [&] { ASSERT_TRUE(feed.add("call", false, call.sink())); });
    EXPECT_EQ(
        lines,
        QStringList{
            QStringLiteral("[mic] listening on the default input (%1 Hz)").arg(rateOf(input))});
    EXPECT_GT(rateOf(input), 0u);
    ASSERT_TRUE(feed.add("prompter", false, prompter.sink()));
    EXPECT_TRUE(waitFor([] { return ourStreams() == QStringList{pactl({"get-default-source"})}; }))
        << ourStreams().join(' ').toStdString();
    EXPECT_TRUE(waitFor([&] { return call.count() > 0 && prompter.count() > 0; }));
    feed.remove("call");
    EXPECT_EQ(ourStreams().size(), 1);
    feed.remove("prompter");
    EXPECT_TRUE(waitFor([] { return ourStreams().isEmpty(); }));
    EXPECT_FALSE(feed.running());
}

// A sine of amplitude 0.1, RMS 0.1/√2: -23 dB.
QString sineWav(const QTemporaryDir& dir)
{
    constexpr int rate = 48000;
    constexpr int seconds = 8;
    QByteArray pcm;
    for (int i = 0; i < rate * seconds; ++i) {
        const qint16 s = qint16(std::lround(0.1 * 32767 * std::sin(2 * M_PI * 440 * i / rate)));
        pcm.append(reinterpret_cast<const char*>(&s), 2);
    }
    QByteArray wav("RIFF");
    const auto u32 = [&wav](quint32 v) {
        const quint32 le = qToLittleEndian(v);
        wav.append(reinterpret_cast<const char*>(&le), 4);
    };
    const auto u16 = [&wav](quint16 v) {
        const quint16 le = qToLittleEndian(v);
        wav.append(reinterpret_cast<const char*>(&le), 2);
    };
    u32(36 + quint32(pcm.size()));
    wav.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    wav.append("data");
    u32(quint32(pcm.size()));
    wav.append(pcm);
    const QString path = dir.filePath(QStringLiteral("sine.wav"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(wav) == wav.size());
    return path;
}

TEST(SystemAudioPulse, HearsWhatPlaysOnTheDefaultOutputAtItsLevel)
{
    Server server;
    SystemAudio capture({.audio = server.audio.get()});
    Meter meter;
    ASSERT_TRUE(capture.add("call", meter.sink()));
    EXPECT_TRUE(waitFor([] { return ourStreams() == QStringList{"ombry_out.monitor"}; }))
        << ourStreams().join(' ').toStdString();
    QTemporaryDir dir;
    QProcess player;
    player.start(QStringLiteral("paplay"), {sineWav(dir)});
    ASSERT_TRUE(player.waitForStarted());
    EXPECT_TRUE(waitFor([&] { return meter.level() > -26; })) << meter.level();
    player.kill();
    player.waitForFinished();
    EXPECT_NEAR(meter.level(), -23.0, 1.0);
    capture.remove("call");
    EXPECT_TRUE(waitFor([] { return ourStreams().isEmpty(); }));
}

TEST(SystemAudioPulse, ANewDefaultOutputMovesTheCaptureAndStartsNothingWhenIdle)
{
    Server server;
    const QString module = pactl({"load-module", "module-null-sink", "sink_name=ombry_out2"});
    ASSERT_FALSE(module.isEmpty());
    ASSERT_TRUE(waitFor([&] {
        for (const AudioSink& s : server.audio->sinks())
            if (s.name == "ombry_out2")
                return true;
        return false;
    }));
    SystemAudio capture({.audio = server.audio.get()});
    Meter meter;
    ASSERT_TRUE(capture.add("hold", meter.sink()));
    EXPECT_TRUE(waitFor([] { return ourStreams() == QStringList{"ombry_out.monitor"}; }));

    pactl({"set-default-sink", "ombry_out2"});
    EXPECT_TRUE(waitFor([] { return ourStreams() == QStringList{"ombry_out2.monitor"}; }))
        << ourStreams().join(' ').toStdString();

    capture.remove("hold");
    EXPECT_TRUE(waitFor([] { return ourStreams().isEmpty(); }));
    pactl({"set-default-sink", "ombry_out"});
    // the change has reached the capture once the server's state shows it and
    // the job the capture posted for it has run
    EXPECT_TRUE(waitFor([&] { return server.audio->server().defaultSink == "ombry_out"; }));
    QCoreApplication::processEvents();
    server.settle();
    EXPECT_TRUE(ourStreams().isEmpty());
    EXPECT_FALSE(capture.running());
    pactl({"unload-module", module});
}

// Last: the inputs are taken away and put back.
TEST(MicFeedPulse, WithNoInputLeftTheAddFailsWithItsLine)
{
    Server server;
    QStringList modules; // "name args" of the inputs' modules
    for (const QString& line : pactl({"list", "short", "modules"}).split(u'\n')) {
        const QStringList f = line.split(u'\t');
        if (f.size() > 2 && f[2].contains(QLatin1String("ombry_mic_"))) {
            modules << f[1] + u'\t' + f[2];
            pactl({"unload-module", f[0]});
        }
    }
    ASSERT_EQ(modules.size(), 2);
    ASSERT_TRUE(waitFor([&] { return !server.audio->defaultInput(); }));
    MicFeed feed({.audio = server.audio.get()});
    Meter meter;
    bool added = true;
    const QStringList lines =
        linesPrinted("[mic]", [&] { added = feed.add("call", false, meter.sink()); });
    EXPECT_FALSE(added);
    EXPECT_EQ(lines, QStringList{"[mic] the default input: no audio unit"});
    EXPECT_FALSE(feed.has("call"));
    EXPECT_TRUE(ourStreams().isEmpty());
    for (const QString& m : modules) {
        const QStringList args = m.split(u'\t');
        QStringList load{"load-module", args[0]};
        load << args[1].split(u' ', Qt::SkipEmptyParts);
        pactl(load);
    }
}

// This build has no sound classifier: with every other condition met, the
// house ears open no stream, while the same feed opens one for a sink of its own.
TEST(HouseEarsPulse, WithoutAClassifierNoStreamOpens)
{
    Server server;
    MicFeed feed({.audio = server.audio.get()});
    const std::unique_ptr<Defaults> settings =
        Defaults::inMemory({{QStringLiteral("ears.on"), true}});
    HouseEars ears({
        .settings = settings.get(),
        .modeAllows = [] { return true; },
        .microphone = {[] { return AccessStatus::authorized; }, {}},
        .headphonesOn = [] { return true; },
        .addMic = [&feed](const QString& key, bool builtInOnly,
                          HouseEars::Sink sink) { return feed.add(key, builtInOnly, sink); },
        .removeMic = [&feed](const QString& key) { feed.remove(key); },
        .offer = [](const NotePill&, double) {},
    });
    ears.check();
    server.settle();
    EXPECT_FALSE(ears.listening());
    EXPECT_FALSE(feed.has("ears"));
    EXPECT_TRUE(ourStreams().isEmpty());

    Meter meter;
    ASSERT_TRUE(feed.add("call", false, meter.sink()));
    EXPECT_TRUE(waitFor([] { return ourStreams().size() == 1; }));
    feed.remove("call");
    EXPECT_TRUE(waitFor([] { return ourStreams().isEmpty(); }));
}

// A copy of pacat named zoom is a call app to the call bar; with the talk
// meter on, the call ears then listen to the default output's monitor and to
// the microphone, and the end of the call closes both.
TEST(CallEarsPulse, ACallBringsTheMetersTwoStreamsAndItsEndTakesThemAway)
{
    const QString pacat = QStandardPaths::findExecutable(QStringLiteral("pacat"));
    if (pacat.isEmpty())
        GTEST_SKIP() << "no pacat";
    QTemporaryDir dir;
    // a copy, not a link: /proc/<pid>/exe of a link names the real binary
    const QString zoom = dir.filePath(QStringLiteral("zoom"));
    ASSERT_TRUE(QFile::copy(pacat, zoom));
    ASSERT_TRUE(QFile::setPermissions(zoom, QFile::permissions(zoom) | QFileDevice::ExeOwner));
    Defaults::standard().set(QStringLiteral("calls.meter"), true);

    CaptureSensors& sensors = CaptureSensors::shared();
    sensors.onChange = [&sensors] { CallBar::shared().update(sensors.micUsers()); };
    CallBar::shared().onCallChanged = [](const std::optional<CallBar::Call>& call) {
        CallEars::shared().callChanged(
            call ? std::optional(CallEars::Call{call->name, call->bundle, call->pid})
                 : std::nullopt);
    };
    sensors.start();
    const CallEars& ears = CallEars::shared();
    ASSERT_FALSE(ears.call());

    QProcess app;
    app.setStandardOutputFile(QProcess::nullDevice());
    app.start(zoom,
              {QStringLiteral("--record"), QStringLiteral("-d"), QStringLiteral("ombry_mic_a")});
    ASSERT_TRUE(app.waitForStarted());
    ASSERT_TRUE(waitFor([&] { return ears.call().has_value(); }));
    EXPECT_EQ(ears.call()->pid, qint32(app.processId()));
    EXPECT_TRUE(ears.micOn());
    EXPECT_TRUE(ears.sysOn());
    QStringList want = {pactl({"get-default-sink"}) + QStringLiteral(".monitor"),
                        pactl({"get-default-source"})};
    want.sort();
    EXPECT_TRUE(waitFor([&] {
        QStringList streams = ourStreams();
        streams.sort();
        return streams == want;
    })) << ourStreams().join(' ').toStdString();

    app.terminate();
    ASSERT_TRUE(app.waitForFinished());
    EXPECT_TRUE(waitFor([&] { return !ears.call(); }));
    EXPECT_FALSE(ears.micOn() || ears.sysOn());
    EXPECT_TRUE(waitFor([] { return ourStreams().isEmpty(); }))
        << ourStreams().join(' ').toStdString();
    Defaults::standard().set(QStringLiteral("calls.meter"), false);
}

} // namespace
