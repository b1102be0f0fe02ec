// The pure rules of now playing and the media visuals.
#include "TestPrint.h"
#include "media/CoverLookup.h"
#include "media/EqualizerLayer.h"
#include "media/HeroArtwork.h"
#include "media/NowPlaying.h"
#include "media/SeekScheduler.h"
#include "media/SongDNA.h"
#include "media/SpectrumSim.h"
#include "media/SystemVolume.h"
#include "media/TileTilt.h"
#include "media/VolumeKeyRules.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundServer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace {

TEST(NowPlayingParse, NumbersOfAPlayersAnswer)
{
    struct Case
    {
        const char* text;
        std::optional<double> want;
    };
    const Case cases[] = {
        {" 12,5 ", 12.5},      {"200", 200.0},          {"-3.25", -3.25},
        {"", std::nullopt},    {"   ", std::nullopt},   {"nan", std::nullopt},
        {"inf", std::nullopt}, {"-inf", std::nullopt},  {"12,5,1", std::nullopt},
        {"abc", std::nullopt}, {"1e400", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NowPlaying::parse(QString::fromLatin1(c.text)), c.want);
    }
}

// A scheduler on a test clock, recording what it sends.
struct Seeker
{
    SeekScheduler s{0.15};
    std::vector<double> sent;
    int inFlight = 0, maxInFlight = 0;
    Seeker()
    {
        s.send = [this](double target) {
            sent.push_back(target);
            maxInFlight = std::max(maxInFlight, ++inFlight);
        };
    }
    void complete(double now)
    {
        --inFlight;
        s.complete(now);
    }
};

TEST(SeekScheduler, WakeWaitsOutTheGapThenSendsTheLastTarget)
{
    Seeker k;
    k.s.request(10, 0);
    ASSERT_EQ(k.sent, std::vector<double>{10});
    k.complete(0.04);
    k.s.request(20, 0.05);
    k.s.request(30, 0.06); // replaces 20
    EXPECT_EQ(k.sent, std::vector<double>{10});
    const std::optional<double> wait = k.s.wake(0.10);
    ASSERT_TRUE(wait);
    EXPECT_NEAR(*wait, 0.05, 1e-9);
    EXPECT_FALSE(k.s.wake(0.15));
    EXPECT_EQ(k.sent, (std::vector<double>{10, 30}));
    EXPECT_FALSE(k.s.wake(0.5)) << "nothing left to send";
}

TEST(SeekScheduler, WakeHoldsWhileASeekIsInFlight)
{
    Seeker k;
    k.s.request(1, 0);
    k.s.request(2, 0.01);
    EXPECT_TRUE(k.s.wake(1.0)) << "in flight: it waits for the completion";
    EXPECT_EQ(k.sent, std::vector<double>{1});
    k.complete(1.0); // a completion past the gap sends the waiting target
    EXPECT_EQ(k.sent, (std::vector<double>{1, 2}));
}

TEST(SeekScheduler, ATenRequestScrubSendsTheFirstAndTheLast)
{
    Seeker k;
    std::vector<double> dueAt; // completion times of the seeks in flight
    for (int i = 0; i < 10; ++i) {
        const double t = i * 0.01;
        const std::size_t before = k.sent.size();
        k.s.request(i * 10, t);
        if (k.sent.size() > before)
            dueAt.push_back(t + 0.04);
    }
    for (int ms = 10; ms <= 1000; ++ms) {
        const double t = ms / 1000.0;
        while (!dueAt.empty() && dueAt.front() <= t + 1e-9) {
            dueAt.erase(dueAt.begin());
            const std::size_t before = k.sent.size();
            k.complete(t);
            if (k.sent.size() > before)
                dueAt.push_back(t + 0.04);
        }
        const std::size_t before = k.sent.size();
        k.s.wake(t);
        if (k.sent.size() > before)
            dueAt.push_back(t + 0.04);
    }
    EXPECT_EQ(k.sent, (std::vector<double>{0, 90}));
    EXPECT_EQ(k.maxInFlight, 1);
}

TEST(CoverLookup, Fold)
{
    struct Case
    {
        const char* in;
        const char* want;
    };
    const Case cases[] = {
        {"Café del Mar", "cafe del mar"},
        {"Song (Remastered 2011) [Live]", "song"},
        {"Title - 2019 Remaster", "title"},
        {"ＷＩＤＥ Ｔｅｘｔ", "wide text"},
        {"Rock'n'Roll!!  Now", "rock n roll now"},
        {"(only brackets)", ""},
        {"a (b", "a b"}, // an open bracket with no end is only a blank
        {"x-y - z", "x y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(CoverLookup::fold(QString::fromUtf8(c.in)), QString::fromUtf8(c.want));
    }
}

TEST(CoverLookup, MatchesAndChoice)
{
    using CoverLookup::Hit;
    const QString title = QStringLiteral("Señorita (Radio Edit)");
    const QString artist = QStringLiteral("Ana Luz & Ben");
    const Hit same{QStringLiteral("senorita"), QStringLiteral("Ana Luz"),
                   QStringLiteral("https://img.test/a/100x100bb.jpg")};
    EXPECT_TRUE(CoverLookup::matches(same, title, artist));
    EXPECT_FALSE(
        CoverLookup::matches({QStringLiteral("Senorita"), std::nullopt, {}}, title, artist));
    EXPECT_FALSE(
        CoverLookup::matches({std::nullopt, QStringLiteral("Ana Luz"), {}}, title, artist));
    EXPECT_FALSE(CoverLookup::matches({QStringLiteral("Senorita"), QStringLiteral("Other"), {}},
                                      title, artist));

    const Hit other{QStringLiteral("Something Else"), QStringLiteral("Ana Luz"),
                    QStringLiteral("https://img.test/b/100x100bb.jpg")};
    EXPECT_EQ(CoverLookup::choose({other, same}, title, artist),
              QUrl(QStringLiteral("https://img.test/a/600x600bb.jpg")));
    EXPECT_EQ(CoverLookup::choose({other}, title, artist), std::nullopt);
    EXPECT_TRUE(CoverLookup::decode("not json").isEmpty());
    const QList<Hit> hits = CoverLookup::decode(
        R"({"results":[{"trackName":"T","artistName":7,"artworkUrl100":"u"}]})");
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].trackName, QStringLiteral("T"));
    EXPECT_EQ(hits[0].artistName, std::nullopt) << "a number is no name";
}

TEST(CoverLookup, SearchAddressAsksForSongsInTheCountrysCatalogue)
{
    const QUrl base(QStringLiteral("https://catalogue.test/v1/search?old=1"));
    const QUrl url = CoverLookup::searchUrl(base, QStringLiteral("Ben & Jerry + Señor/ita"),
                                            QStringLiteral("DE"));
    EXPECT_EQ(
        url.toEncoded(),
        QByteArray("https://catalogue.test/v1/search?term=Ben%20%26%20Jerry%20%2B%20Se%C3%B1or"
                   "%2Fita&media=music&entity=song&limit=10&country=DE"))
        << "the base's own query gives way; only unreserved characters stay bare";
    EXPECT_EQ(CoverLookup::country().size(), 2);
}

TEST(SongDNA, StaysInItsRangesAndRepeatsForAKey)
{
    for (int i = 0; i < 400; ++i) {
        const QString key = QStringLiteral("Music|Track %1|Artist").arg(i);
        const SongDNA d = SongDNA::of(key);
        SCOPED_TRACE(key.toStdString());
        EXPECT_GE(d.bpm, 86);
        EXPECT_LE(d.bpm, 132);
        EXPECT_GE(d.swing, 0);
        EXPECT_LE(d.swing, 0.12);
        EXPECT_GE(d.energy, 0.55);
        EXPECT_LE(d.energy, 1.0);
        EXPECT_EQ(d, SongDNA::of(key));
    }
    const SongDNA d = SongDNA::of(QStringLiteral("Demo|Night Drive|Lumen Coast"));
    EXPECT_DOUBLE_EQ(d.bass(0), d.energy);
    EXPECT_NEAR(d.bass(d.beat() * 3 + 0.1), d.energy * std::exp(-1.2), 1e-9);
    EXPECT_NE(SongDNA::of(QStringLiteral("a")), SongDNA::of(QStringLiteral("b")));
}

TEST(SpectrumSim, PausedBarsBreatheOutInTurnAndComeToRest)
{
    SpectrumSim sim(8, QStringLiteral("Music|Low Tide|Okra"));
    sim.setPlaying(true, 0);
    double t = 0;
    for (; t < 2; t += 1.0 / 60)
        EXPECT_FALSE(sim.step(t));
    for (std::size_t i = 0; i < sim.x.size(); ++i) {
        EXPECT_GE(sim.x[i], SpectrumSim::minHeight);
        EXPECT_LE(sim.x[i], SpectrumSim::maxHeight);
    }
    sim.setPlaying(false, t);
    EXPECT_FALSE(sim.settled);
    EXPECT_NEAR(sim.exhaleAt.front() - sim.exhaleAt.back(), 7 * 0.03, 1e-9)
        << "the treble goes first";
    bool rest = false;
    for (double end = t + 10; t < end && !rest; t += 1.0 / 60)
        rest = sim.step(t);
    EXPECT_TRUE(rest);
    for (std::size_t i = 0; i < sim.x.size(); ++i)
        EXPECT_NEAR(sim.x[i], sim.rests[i], 0.01);
}

TEST(SpectrumSim, BakedLoopsCloseAndScaleIntoRange)
{
    const QString key = QStringLiteral("Spotify|Glasshouse|Mira Vale");
    const SpectrumSim::Baked all = SpectrumSim::bakeAll(key, 6);
    ASSERT_EQ(all.values.size(), 6u);
    EXPECT_NEAR(all.duration, 240 / SongDNA::of(key).bpm, 1e-12);
    for (const std::vector<double>& bar : all.values) {
        ASSERT_EQ(bar.size(), 17u);
        EXPECT_EQ(bar.front(), bar.back());
    }
    const SpectrumSim::Baked scales = EqualizerLayer::bakeScales(key);
    ASSERT_EQ(scales.values.size(), 4u);
    for (const std::vector<double>& bar : scales.values)
        for (const double v : bar) {
            EXPECT_GE(v, 0.16);
            EXPECT_LE(v, 1.0);
        }
}

TEST(EqualizerStill, TheWidestFrameOrTheFixedShape)
{
    const std::vector<double> fixed{0.62, 0.92, 0.46, 0.74};
    EXPECT_EQ(EqualizerLayer::stillHeights({}), fixed);
    EXPECT_EQ(EqualizerLayer::stillHeights({{0.5, 0.5}, {0.6, 0.55}, {0.5, 0.6}, {0.55, 0.5}}),
              fixed)
        << "a spread of 0.1 is too flat";
    EXPECT_EQ(EqualizerLayer::stillHeights({{0.2, 0.5}, {0.9, 0.5}, {0.5, 0.5}, {0.4, 0.5}}),
              (std::vector<double>{0.2, 0.9, 0.5, 0.4}));
}

TEST(Groove, EntryJoinsAtTheNextSlot)
{
    struct Case
    {
        const char* name;
        double at, bar;
        int samples;
        Groove::Entry want;
    };
    const Case cases[] = {
        {"on_a_slot", 1.0, 2.0, 16, {.begin = 1.0, .offset = 1.0, .slot = 8}},
        {"just_after_a_slot", 1.01, 2.0, 16, {.begin = 1.125, .offset = 1.125, .slot = 9}},
        {"a_later_loop", 5.1, 2.0, 16, {.begin = 5.125, .offset = 1.125, .slot = 9}},
        {"the_loop_end_wraps", 3.95, 2.0, 16, {.begin = 4.0, .offset = 0, .slot = 0}},
        {"at_zero", 0, 2.0, 16, {.begin = 0, .offset = 0, .slot = 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Groove::Entry e = Groove::entry(c.at, c.bar, c.samples);
        EXPECT_EQ(e.slot, c.want.slot);
        EXPECT_NEAR(e.begin, c.want.begin, 1e-12);
        EXPECT_NEAR(e.offset, c.want.offset, 1e-12);
    }
}

TEST(HeroPath, FlightMovesSidewaysFirstAndLandsOnTheSlot)
{
    const HeroPath::Slot wing{QRectF(187, 5, 22, 22), 6};
    const HeroPath::Slot card{QRectF(88, 48, 80, 80), 14};
    EXPECT_EQ(HeroPath::flight(wing, card, 0), wing);
    const HeroPath::Slot end = HeroPath::flight(wing, card, 1);
    EXPECT_NEAR(end.rect.x(), 88, 1e-9);
    EXPECT_NEAR(end.rect.y(), 48, 1e-9);
    EXPECT_NEAR(end.radius, 14, 1e-9);
    const HeroPath::Slot half = HeroPath::flight(wing, card, 0.5);
    const QPointF a = wing.rect.center(), b = card.rect.center();
    // a quarter of the drop but three quarters of the sideways way
    EXPECT_NEAR(half.rect.center().y(), a.y() + (b.y() - a.y()) * 0.25, 1e-9);
    EXPECT_NEAR(half.rect.center().x(), a.x() + (b.x() - a.x()) * 0.75, 1e-9);
    EXPECT_NEAR(half.rect.width(), 51, 1e-9);
    EXPECT_GT(HeroPath::flight(wing, card, 1.08).rect.width(), 80) << "the overshoot grows past";
    EXPECT_EQ(HeroPath::lerp(wing, card, 0.5).rect, QRectF(137.5, 26.5, 51, 51));
}

TEST(HeroPath, HazeAndTheCollapsedBlend)
{
    EXPECT_GT(HeroPath::haze(false, 0.1, 0), 4);
    EXPECT_EQ(HeroPath::haze(false, 0.8, 0), 0);
    EXPECT_EQ(HeroPath::haze(true, 0, 0.5), 2);
    EXPECT_EQ(HeroPath::haze(true, 0, 1), 0);
    EXPECT_NEAR(HeroPath::collapsedBlend(0.3), 4.0 / 9, 1e-12);
    EXPECT_EQ(HeroPath::collapsedBlend(1), 1);
    EXPECT_EQ(HeroPath::collapsedBlend(0), 0);
}

TEST(VolumeRoute, LinuxOutputs)
{
    struct Case
    {
        const char* name;
        AudioSink sink;
        VolumeRoute want;
    };
    const auto props = [](std::initializer_list<std::pair<const char*, const char*>> kv) {
        AudioProps p;
        for (const auto& [k, v] : kv)
            p.insert(QString::fromLatin1(k), QString::fromLatin1(v));
        return p;
    };
    const Case cases[] = {
        {"built_in_speakers",
         {.description = QStringLiteral("Built-in Audio Analog Stereo"),
          .props = props({{"device.form_factor", "internal"}}),
          .activePort = QStringLiteral("analog-output-speaker")},
         {.name = QStringLiteral("Speakers"), .headphones = false}},
        {"built_in_headphone_jack",
         {.description = QStringLiteral("Built-in Audio Analog Stereo"),
          .props = props({{"device.form_factor", "internal"}}),
          .activePort = QStringLiteral("analog-output-headphones"),
          .headphonePort = true},
         {.name = QStringLiteral("Headphones"), .headphones = true}},
        {"bluetooth_buds",
         {.description = QStringLiteral("Lena's Buds"),
          .props = props({{"device.bus", "bluetooth"}})},
         {.name = QStringLiteral("Lena's Buds"), .headphones = true}},
        {"bluetooth_speaker_is_no_headphones",
         {.description = QStringLiteral("Kitchen Speaker"),
          .props = props({{"device.bus", "bluetooth"}})},
         {.name = QStringLiteral("Kitchen Speaker"), .headphones = false}},
        {"usb_headset_by_its_name",
         {.description = QStringLiteral("  USB Headset Mono  "),
          .props = props({{"device.bus", "usb"}})},
         {.name = QStringLiteral("USB Headset Mono"), .headphones = true}},
        {"hdmi_display",
         {.description = QStringLiteral("HDMI / DisplayPort 2"),
          .props = props({{"device.bus", "pci"}})},
         {.name = QStringLiteral("HDMI / DisplayPort 2"), .headphones = false}},
        {"a_null_sink_without_a_name",
         {.name = QStringLiteral("ombry_out"), .description = QString()},
         {.name = QStringLiteral("Output"), .headphones = false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SystemVolume::routeOf(c.sink), c.want);
    }
}

TEST(VolumeKeyRules, StatesAndCodesBeyondTheSoundKeys)
{
    using VolumeKeyRules::decode;
    using VolumeKeyRules::Press;
    EXPECT_EQ(decode(8, 0x10A00), (Press{.key = VolumeKey::down, .down = true}));
    EXPECT_EQ(decode(8, 0x70A00), (Press{.key = VolumeKey::mute, .down = true}));
    EXPECT_FALSE(decode(8, 0x00C00)) << "a state byte other than pressed or released";
    EXPECT_FALSE(decode(8, 0x00900));
    EXPECT_FALSE(decode(8, 0x30A00)) << "key code 3";
    EXPECT_FALSE(decode(0, 0x00A00));
    for (const VolumeKey k : {VolumeKey::up, VolumeKey::down, VolumeKey::mute})
        for (const bool down : {true, false}) {
            SCOPED_TRACE(int(k) * 2 + down);
            EXPECT_EQ(decode(8, VolumeKeyRules::data1(k, down)), (Press{.key = k, .down = down}));
        }
}

} // namespace

namespace {

TEST(TileTilt, LivingControlsLeanByTheDistanceFromTheCentre)
{
    const QRectF r(100, 50, 80, 40);
    struct Case
    {
        const char* name;
        QPointF p;
        TileTilt::Angles want;
    };
    const Case cases[] = {
        {"centre", {140, 70}, {0, 0}},
        {"right_edge", {180, 70}, {9, 0}},
        {"left_half_way_up", {120, 60}, {4.5, 3.5}},
        {"far_outside_is_held_at_the_edge", {0, 500}, {9, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TileTilt::Angles a = TileTilt::living(c.p, r);
        EXPECT_NEAR(a.yaw, c.want.yaw, 1e-12);
        EXPECT_NEAR(a.pitch, c.want.pitch, 1e-12);
    }
    EXPECT_DOUBLE_EQ(TileTilt::scale(1, true, true, false), 1.04 * 0.94);
    EXPECT_DOUBLE_EQ(TileTilt::scale(1.2, true, false, false), 1.2);
    EXPECT_DOUBLE_EQ(TileTilt::scale(1, true, true, true), 1)
        << "no lift and no press under reduced motion";
}

} // namespace

namespace {

TEST(SystemVolume, WithoutASoundServerNothingIsReadOrSet)
{
    // the test main points PULSE_SERVER at a socket nobody serves
    const std::unique_ptr<AudioSystem> audio = SoundServer::connect();
    SystemVolume volume(*audio);
    EXPECT_EQ(volume.readCoreAudio(false), std::nullopt);
    EXPECT_EQ(volume.readCoreAudio(true), std::nullopt);
    EXPECT_FALSE(volume.setCoreAudio(0.7));
    volume.toggleMute();
    volume.scriptSet(0.3);
    EXPECT_EQ(volume.rawLevel(), 0.5) << "the cached level stays";
    EXPECT_EQ(volume.route(), VolumeRoute());
}

} // namespace
