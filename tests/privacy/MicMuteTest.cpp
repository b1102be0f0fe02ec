#include "privacy/MicMute.h"

#include "TestPrint.h"
#include "base/Defaults.h"
#include "fakes/FakeAlertHost.h"
#include "fakes/FakeAudioSystem.h"
#include "fakes/FakeWorkQueue.h"
#include "pills/TovoPills.h"
#include "privacy/CaptureSensors.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using F = AudioEvent::Facility;
using T = AudioEvent::Type;
using Record = MicMute::Record;
using Kind = PrivacyRules::Verdict::Kind;

constexpr quint32 kNorm = AudioSystem::volumeNorm;

inline void PrintTo(const Record& r, std::ostream* os)
{
    *os << "{" << r.uid.toStdString() << " " << r.name.toStdString() << " element "
        << (r.element ? std::to_string(*r.element) : "-") << " previous "
        << (r.previous ? std::to_string(*r.previous) : "-") << "}";
}

// The mute and the sensors on a fake server: a monitor (0), the default
// microphone (1, "mic") and a USB microphone (2, "usb"). The pills go to a
// queue of their own under a host the test opens and closes.
struct MuteRig
{
    const QDateTime base = QDateTime::fromSecsSinceEpoch(1791450000, Qt::UTC);
    FakeWorkQueue queue;
    FakeAlertHost host;
    TovoPills band;
    FakeAudioSystem audio;
    std::unique_ptr<Defaults> defaults = Defaults::inMemory();
    std::vector<std::pair<NotePill, double>> pills;
    QStringList logged;
    int refreshes = 0;
    int haptics = 0;
    std::unique_ptr<CaptureSensors> sensors;
    std::unique_ptr<MicMute> mute;

    MuteRig()
    {
        audio.addSource(0, QStringLiteral("out.monitor")).monitor = true;
        audio.addSource(1, QStringLiteral("mic"), QStringLiteral("Microphone"));
        audio.addSource(2, QStringLiteral("usb"), QStringLiteral("USB Mic"));
        audio.info.defaultSource = QStringLiteral("mic");
        sensors = std::make_unique<CaptureSensors>(CaptureServices{
            .queue = queue,
            .audio = audio,
            .clock = [this] { return queue.now; },
            .ownPid = 77,
            .keys = [](qint32) { return AppIdentity::Keys(); },
            .log = [](const QString&) {},
        });
        mute = std::make_unique<MicMute>(MicMuteServices{
            .queue = queue,
            .audio = audio,
            .sensors = *sensors,
            .defaults = defaults.get(),
            .clock = [this] { return base.addMSecs(qRound64(queue.now * 1000)); },
            .offer =
                [this](const PillContent& c, double seconds) {
                    pills.emplace_back(std::get<NotePill>(c), seconds);
                    band.offer(c, seconds);
                },
            .withdraw = [this](const QString& id) { band.withdraw(id); },
            .refreshStage = [this] { ++refreshes; },
            .haptic = [this](Haptics::Pattern) { ++haptics; },
            .log = [this](const QString& line) { logged << line; },
        });
        sensors->onChange = [this] { mute->sensorsChanged(); };
        sensors->onFirstRead = [this] { mute->restore(); };
        band.setTime(queue, [this] { return base.addMSecs(qRound64(queue.now * 1000)); });
        band.host = &host;
    }
    // The id of the pill under the notch; empty when none shows.
    QString showing() const
    {
        return band.current() ? std::get<NotePill>(band.current()->content).id : QString();
    }

    void start()
    {
        sensors->start();
        queue.advance(1);
    }
    // A program starts recording from `source`, and the sensors have read it.
    void capture(quint32 stream, quint32 source, const QString& app = QStringLiteral("Zoom"))
    {
        audio.addOutput(stream, source, qint32(1000 + stream), app);
        audio.push(F::sourceOutput, T::added, stream);
        queue.advance(1);
    }
    void stop(quint32 stream)
    {
        audio.removeOutput(stream);
        audio.push(F::sourceOutput, T::removed, stream);
    }
    QStringList titles() const
    {
        QStringList t;
        for (const auto& [p, seconds] : pills)
            t << p.title;
        return t;
    }
    std::optional<QList<Record>> saved() const
    {
        const std::optional<QByteArray> data = defaults->data(QString::fromLatin1(MicMute::kKey));
        return data ? MicMute::decode(*data) : std::nullopt;
    }
    int setsOf(quint32 index) const
    {
        return int(
            std::count_if(audio.sets.begin(), audio.sets.end(),
                          [index](const FakeAudioSystem::Set& s) { return s.index == index; }));
    }
};

TEST(MicMute, NobodyCapturingMutesTheDefaultInputOnly)
{
    MuteRig r;
    r.start();
    r.mute->mute();
    EXPECT_TRUE(r.audio.find(1)->mute);
    EXPECT_FALSE(r.audio.find(2)->mute);
    EXPECT_EQ(r.setsOf(2), 0);
    EXPECT_EQ(r.mute->records(), QList<Record>{(Record{.uid = QStringLiteral("mic"),
                                                       .name = QStringLiteral("Microphone")})});
    EXPECT_EQ(r.saved(), r.mute->records());
    EXPECT_TRUE(r.mute->holding());
    ASSERT_EQ(r.pills.size(), 1u);
    const auto& [p, seconds] = r.pills[0];
    EXPECT_EQ(p.id, QStringLiteral("mic.mute"));
    EXPECT_EQ(p.title, QStringLiteral("Muted"));
    EXPECT_EQ(p.line, QStringLiteral("An app · Microphone"));
    EXPECT_EQ(p.action.kind, NotePill::Action::Kind::micUnmute);
    EXPECT_EQ(p.rank, 3);
    EXPECT_EQ(seconds, 4);
    EXPECT_EQ(r.refreshes, 1);
}

TEST(MicMute, WithNoDefaultInputAndNobodyCapturingNothingChanges)
{
    MuteRig r;
    r.audio.info.defaultSource = QStringLiteral("out.monitor");
    r.start();
    r.mute->mute();
    EXPECT_TRUE(r.audio.sets.empty());
    EXPECT_TRUE(r.mute->records().isEmpty());
    EXPECT_EQ(r.mute->verdict(), PrivacyRules::Verdict::none());
    EXPECT_TRUE(r.pills.empty());
    EXPECT_FALSE(r.defaults->contains(QString::fromLatin1(MicMute::kKey)));
}

TEST(MicMute, MutesInputsInUseThroughTheMuteSwitchOrElseTheVolume)
{
    MuteRig r;
    r.start();
    r.audio.refuseMute = {2};
    r.audio.find(2)->volume = {kNorm / 2, kNorm / 2};
    r.capture(5, 1);
    r.capture(6, 2, QStringLiteral("Chrome"));
    r.mute->mute();

    EXPECT_EQ(r.mute->records(),
              (QList<Record>{{.uid = QStringLiteral("mic"), .name = QStringLiteral("Microphone")},
                             {.uid = QStringLiteral("usb"),
                              .name = QStringLiteral("USB Mic"),
                              .element = 0,
                              .previous = 0.5f}}));
    EXPECT_TRUE(r.audio.find(1)->mute);
    EXPECT_EQ(r.audio.find(2)->volume, (QList<quint32>{0, 0}));
    EXPECT_TRUE(r.mute->holding());
    ASSERT_EQ(r.pills.size(), 1u);
    EXPECT_EQ(r.pills[0].first.line, QStringLiteral("Zoom + Chrome · Microphone + USB Mic"));

    r.mute->unmute(QStringLiteral("tap"));
    EXPECT_FALSE(r.audio.find(1)->mute);
    EXPECT_EQ(r.audio.find(2)->volume, (QList<quint32>{kNorm / 2, kNorm / 2}));
    EXPECT_TRUE(r.mute->records().isEmpty());
    EXPECT_FALSE(r.defaults->contains(QString::fromLatin1(MicMute::kKey)));
    EXPECT_EQ(r.logged, QStringList{QStringLiteral("unmuted (tap)")});
}

TEST(MicMute, AVolumeRecordWithoutAPreviousVolumeGivesBackThreeQuarters)
{
    MuteRig r;
    r.audio.find(2)->volume = {0, 0};
    r.defaults->set(QString::fromLatin1(MicMute::kKey),
                    QByteArray(R"([{"uid":"usb","name":"USB Mic","element":0}])"));
    r.start();
    EXPECT_EQ(r.audio.find(2)->volume, (QList<quint32>{3 * kNorm / 4, 3 * kNorm / 4}));
    EXPECT_TRUE(r.mute->records().isEmpty());
}

TEST(MicMute, TheClampPushesARaisedVolumeBackOnlyOnTheVolumePath)
{
    MuteRig r;
    r.start();
    r.audio.refuseMute = {2};
    r.capture(5, 1);
    r.capture(6, 2);
    r.mute->mute();
    r.audio.flush(); // the server's own notices of the mute
    const size_t sets = r.audio.sets.size();

    r.audio.find(2)->volume = {kNorm, kNorm};
    r.audio.push(F::source, T::changed, 2);
    EXPECT_EQ(r.audio.find(2)->volume, (QList<quint32>{0, 0}));
    r.audio.find(1)->volume = {kNorm / 3, kNorm / 3};
    r.audio.push(F::source, T::changed, 1);
    EXPECT_EQ(r.audio.find(1)->volume, (QList<quint32>{kNorm / 3, kNorm / 3}))
        << "an input muted by its switch keeps its volume";
    EXPECT_EQ(r.audio.sets.size(), sets + 1);
    EXPECT_TRUE(r.mute->holding());
    EXPECT_EQ(r.titles(), QStringList{QStringLiteral("Muted")});
}

TEST(MicMute, LiftsAbout10SecondsAfterTheCaptureStopsUnlessItResumes)
{
    MuteRig r;
    r.start();
    r.capture(5, 2);
    r.mute->mute();
    ASSERT_TRUE(r.mute->holding());

    r.stop(5);
    r.queue.advance(5);
    r.capture(7, 2); // back within the 10 s
    r.queue.advance(30);
    EXPECT_TRUE(r.mute->holding()) << "never lifts while anyone captures";

    r.stop(7);
    const double again = r.queue.now;
    r.queue.advanceTo(again + 0.25 + 10.2 - 0.01);
    EXPECT_TRUE(r.mute->holding());
    r.queue.advanceTo(again + 0.25 + 10.2 + 0.01);
    EXPECT_FALSE(r.mute->holding());
    EXPECT_TRUE(r.mute->records().isEmpty());
    EXPECT_FALSE(r.audio.find(2)->mute);
    EXPECT_EQ(r.logged, QStringList{QStringLiteral("unmuted (no capture for 10 s)")});
}

TEST(MicMute, RestoresAMuteLeftByAnEarlierRun)
{
    const QByteArray left =
        MicMute::encode({{.uid = QStringLiteral("usb"), .name = QStringLiteral("USB Mic")}});
    {
        SCOPED_TRACE("nobody captures: given back");
        MuteRig r;
        r.audio.find(2)->mute = true;
        r.defaults->set(QString::fromLatin1(MicMute::kKey), left);
        r.start();
        EXPECT_FALSE(r.audio.find(2)->mute);
        EXPECT_FALSE(r.defaults->contains(QString::fromLatin1(MicMute::kKey)));
        EXPECT_EQ(r.logged, QStringList{QStringLiteral("unmuted (left on by a previous run)")});
    }
    {
        SCOPED_TRACE("a call under way: held, and the input in use muted too");
        MuteRig r;
        r.audio.find(2)->mute = true;
        r.defaults->set(QString::fromLatin1(MicMute::kKey), left);
        r.audio.addOutput(5, 1, 1005, QStringLiteral("Zoom"));
        r.start();
        EXPECT_TRUE(r.audio.find(1)->mute);
        EXPECT_TRUE(r.audio.find(2)->mute);
        ASSERT_EQ(r.mute->records().size(), 2);
        EXPECT_EQ(r.saved(), r.mute->records());
        EXPECT_TRUE(r.mute->holding());
        EXPECT_TRUE(r.logged.isEmpty());
    }
    {
        SCOPED_TRACE("saved data that is no list of records is ignored");
        MuteRig r;
        r.defaults->set(QString::fromLatin1(MicMute::kKey), QByteArray(R"({"uid":"usb"})"));
        r.start();
        EXPECT_TRUE(r.mute->records().isEmpty());
        EXPECT_TRUE(r.audio.sets.empty());
    }
}

TEST(MicMute, AnAlarmRisesOncePerKeyAndAgainAfterAnUnmute)
{
    MuteRig r;
    r.start();
    r.audio.refuseMute = {2};
    r.audio.refuseVolume = {2};
    r.capture(5, 2);
    r.mute->mute();
    r.mute->mute();
    EXPECT_TRUE(r.mute->records().isEmpty()) << "nothing could be set";
    EXPECT_EQ(r.mute->verdict(), PrivacyRules::Verdict::live(QStringLiteral("USB Mic")));
    ASSERT_EQ(r.titles(), QStringList{QStringLiteral("Mic still live · USB Mic")});
    EXPECT_EQ(r.pills[0].first.line,
              QStringLiteral("This input has no mute Ombry can set — mute in the call app"));
    EXPECT_EQ(r.pills[0].second, 10);

    r.mute->unmute(QStringLiteral("tap"));
    r.mute->mute();
    EXPECT_EQ(r.titles().size(), 2);
}

// A pill that says muted leaves with the mute, whether it shows or waits for
// the notch to close.
TEST(MicMute, TheMutedPillGoesWithTheUnmute)
{
    MuteRig r;
    r.start();
    r.capture(5, 1);
    r.mute->mute();
    ASSERT_EQ(r.showing(), QStringLiteral("mic.mute"));
    r.queue.advance(1); // within its four seconds
    r.mute->unmute(QStringLiteral("tap"));
    EXPECT_EQ(r.showing(), QString());
    ASSERT_FALSE(r.host.bands.empty());
    EXPECT_FALSE(r.host.bands.back().has_value()) << "the band went in";

    r.host.canShow = false; // the notch is open: the pill waits
    r.mute->mute();
    EXPECT_EQ(r.band.waiting().size(), 1);
    r.mute->unmute(QStringLiteral("tap"));
    EXPECT_TRUE(r.band.waiting().isEmpty());
    r.host.canShow = true;
    r.band.hostReady();
    EXPECT_EQ(r.showing(), QString()) << "nothing muted shows after the unmute";
}

TEST(MicMute, AMuteLiftedFromOutsideRaisesTheAlarm)
{
    MuteRig r;
    r.start();
    r.capture(5, 2);
    r.mute->mute();
    r.audio.flush();
    ASSERT_TRUE(r.mute->holding());
    ASSERT_EQ(r.titles(), QStringList{QStringLiteral("Muted")});
    const int refreshes = r.refreshes;

    r.audio.find(2)->mute = false; // the desktop's microphone switch
    r.audio.push(F::source, T::changed, 2);
    EXPECT_FALSE(r.mute->holding());
    EXPECT_EQ(r.titles(),
              (QStringList{QStringLiteral("Muted"), QStringLiteral("Mic still live · USB Mic")}));
    EXPECT_GT(r.refreshes, refreshes) << "the stage no longer shows it muted";
    r.audio.push(F::source, T::changed, 2);
    EXPECT_EQ(r.titles().size(), 2) << "once";
}

TEST(MicMute, MutingTwiceRecordsEachInputOnce)
{
    MuteRig r;
    r.start();
    r.capture(5, 2);
    r.mute->mute();
    r.mute->mute();
    EXPECT_EQ(r.mute->records().size(), 1);
    EXPECT_EQ(r.setsOf(2), 1);
}

TEST(MicMute, WithoutTheServerTheLiftWaitsAndTheRecordsStay)
{
    MuteRig r;
    r.start();
    r.capture(5, 2);
    r.mute->mute();
    r.stop(5);
    r.queue.advance(5);
    r.audio.setUp(false);
    r.queue.advance(20);
    EXPECT_EQ(r.mute->records().size(), 1);
    EXPECT_EQ(r.saved(), r.mute->records());
    EXPECT_TRUE(r.logged.isEmpty());

    r.audio.setUp(true);
    r.queue.advance(0.5);
    EXPECT_EQ(r.mute->records().size(), 1) << "the picture after the reconnect comes first";
    r.queue.advance(1);
    EXPECT_TRUE(r.mute->records().isEmpty());
    EXPECT_FALSE(r.audio.find(2)->mute);
    EXPECT_EQ(r.logged, QStringList{QStringLiteral("unmuted (no capture for 10 s)")});
}

TEST(MicMute, RecordsKeepTheirSavedForm)
{
    const QList<Record> records{
        {.uid = QStringLiteral("a"), .name = QStringLiteral("A")},
        {.uid = QStringLiteral("b"), .name = QStringLiteral("B"), .element = 1, .previous = 0.25f}};
    EXPECT_EQ(
        MicMute::encode(records),
        QByteArray(
            R"([{"uid":"a","name":"A"},{"uid":"b","name":"B","element":1,"previous":0.25}])"));
    EXPECT_EQ(MicMute::decode(MicMute::encode(records)), records);
    for (const char* bad : {"{}", "[1]", R"([{"uid":"a"}])",
                            R"([{"uid":"a","name":"A","element":-1}])", "not json"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(MicMute::decode(QByteArray(bad)), std::nullopt);
    }
}

} // namespace
