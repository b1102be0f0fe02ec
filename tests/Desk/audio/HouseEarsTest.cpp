#include "Desk/audio/HouseEars.h"

#include "Desk/audio/AudioChecks.h"
#include "Desk/audio/HeadNod.h"
#include "Desk/audio/HoldWatch.h"
#include "Desk/audio/SoundWatch.h"
#include "base/Defaults.h"
#include "fakes/FakeWorkQueue.h"
#include "fakes/ScriptedSoundClassifier.h"
#include "platform/audio/SoundClassifier.h"
#include "support/Until.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

namespace {

using Labels = SoundWatch::Labels;

AudioBuffer buffer(std::size_t frames = 256)
{
    return {.rate = 16000, .channels = 1, .samples = std::vector<float>(frames, 0.01f)};
}

// The house ears on a scripted classifier, a microphone whose sinks the test
// holds, and a clock the test sets before each window.
struct HouseEarsRig
{
    ScriptedSoundClassifier classifier;
    std::unique_ptr<Defaults> settings = Defaults::inMemory({{QStringLiteral("ears.on"), true}});
    bool full = true;
    AccessStatus mic = AccessStatus::authorized;
    bool granting = true;
    int asked = 0;
    bool headphones = true;
    std::map<QString, std::pair<bool, HouseEars::Sink>> sinks; // key -> builtInOnly, sink
    std::vector<std::pair<NotePill, double>> pills;
    std::atomic<int> at{0}; // s after t0 that the next window reads
    const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1000000, Qt::UTC);
    int fed = 0;

    std::unique_ptr<HouseEars> make()
    {
        return std::make_unique<HouseEars>(HouseEars::Services{
            .settings = settings.get(),
            .modeAllows = [this] { return full; },
            .microphone = {[this] { return mic; },
                           [this](std::function<void(bool)> done) {
                               ++asked;
                               // the system's yes makes the status authorised
                               if (granting)
                                   mic = AccessStatus::authorized;
                               done(granting);
                           }},
            .headphonesOn = [this] { return headphones; },
            .addMic =
                [this](const QString& key, bool builtInOnly, HouseEars::Sink sink) {
                    sinks[key] = {builtInOnly, std::move(sink)};
                    return true;
                },
            .removeMic = [this](const QString& key) { sinks.erase(key); },
            .offer = [this](const NotePill& p, double s) { pills.emplace_back(p, s); },
            .now = [this] { return t0.addSecs(at.load()); },
        });
    }
    // Feeds one buffer through the "ears" sink.
    void feed()
    {
        sinks.at(QStringLiteral("ears")).second(buffer());
        ++fed;
    }
    // One window heard `seconds` after t0; returns once its pill, if any, is offered.
    bool hear(const Labels& window, int seconds)
    {
        at = seconds;
        classifier.push(window);
        feed();
        // the worker is serial: once the next buffer begins, this window's handler is done
        feed();
        const bool done = until([this] { return classifier.begun() >= fed; });
        QCoreApplication::processEvents();
        return done;
    }
    QStringList titles() const
    {
        QStringList out;
        for (const auto& [pill, seconds] : pills)
            out << pill.title;
        return out;
    }
};

const Labels kDoorbell{{QStringLiteral("door_bell"), 0.9}};

struct CheckCase
{
    const char* name;
    bool on = true;
    bool full = true;
    AccessStatus mic = AccessStatus::authorized;
    bool headphones = true;
    bool listens = false;
};

TEST(HouseEars, ListensExactlyWhileEveryConditionHolds)
{
    const CheckCase cases[] = {
        {.name = "all_met", .listens = true},
        {.name = "switch_off", .on = false},
        {.name = "simple_mode", .full = false},
        {.name = "microphone_denied", .mic = AccessStatus::denied},
        {.name = "microphone_never_asked", .mic = AccessStatus::notDetermined},
        {.name = "no_headphones", .headphones = false},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        HouseEarsRig rig;
        rig.settings->set(QStringLiteral("ears.on"), c.on);
        rig.full = c.full;
        rig.mic = c.mic;
        rig.headphones = c.headphones;
        auto ears = rig.make();
        ears->check();
        EXPECT_EQ(ears->listening(), c.listens);
        ASSERT_EQ(rig.sinks.count(QStringLiteral("ears")), c.listens ? 1u : 0u);
        if (c.listens) {
            EXPECT_TRUE(rig.sinks.at(QStringLiteral("ears")).first) << "never a headset's mic";
            EXPECT_EQ(rig.classifier.overlaps(), std::vector<double>{0.5});
        }
    }
}

TEST(HouseEars, AMicrophoneThatCannotStartLeavesThemIdle)
{
    HouseEarsRig rig;
    auto ears = std::make_unique<HouseEars>(HouseEars::Services{
        .settings = rig.settings.get(),
        .modeAllows = [] { return true; },
        .microphone = {[] { return AccessStatus::authorized; }, {}},
        .headphonesOn = [] { return true; },
        .addMic = [](const QString&, bool, HouseEars::Sink) { return false; },
        .removeMic = [](const QString&) {},
        .offer = [&rig](const NotePill& p, double s) { rig.pills.emplace_back(p, s); },
    });
    ears->check();
    EXPECT_FALSE(ears->listening());
    EXPECT_TRUE(rig.pills.empty());
}

TEST(HouseEars, ADoorbellRingingFor70SecondsIsSaidAtTheStartAndAfterTheMinute)
{
    HouseEarsRig rig;
    auto ears = rig.make();
    ears->check();
    ASSERT_TRUE(ears->listening());
    std::vector<int> saidAt;
    for (int s = 0; s < 70; ++s) {
        const std::size_t before = rig.pills.size();
        ASSERT_TRUE(rig.hear(kDoorbell, s));
        if (rig.pills.size() > before)
            saidAt.push_back(s);
    }
    EXPECT_EQ(saidAt, (std::vector<int>{0, 61}));
    ASSERT_EQ(rig.pills.size(), 2u);
    const NotePill& p = rig.pills.front().first;
    EXPECT_EQ(p.id, QStringLiteral("ears"));
    EXPECT_EQ(p.title, QStringLiteral("Someone's at the door"));
    EXPECT_EQ(p.line, QStringLiteral("Heard by your computer while your headphones are on"));
    EXPECT_EQ(p.symbol, QStringLiteral("bell.fill"));
    EXPECT_EQ(p.tint, NotePill::Tint::amber);
    EXPECT_EQ(p.action, NotePill::Action::of(NotePill::Action::Kind::none));
    EXPECT_EQ(p.rank, 3);
    EXPECT_TRUE(p.keepText);
    EXPECT_EQ(rig.pills.front().second, 12);
}

TEST(HouseEars, DoorbellAndKnockInOneWindowSayTheDoorbellUnlessItWasJustSaid)
{
    const Labels both{{QStringLiteral("doorbell"), 0.9}, {QStringLiteral("knock"), 0.9}};
    HouseEarsRig rig;
    auto ears = rig.make();
    ears->check();
    ASSERT_TRUE(rig.hear(both, 0));
    ASSERT_TRUE(rig.hear({}, 15));
    ASSERT_TRUE(rig.hear(both, 30));
    EXPECT_EQ(rig.titles(), (QStringList{"Someone's at the door", "Someone's knocking"}));
}

TEST(HouseEars, ConfidenceFloors)
{
    struct Case
    {
        const char* name;
        Labels window;
        QStringList said;
    };
    const Case cases[] = {
        {"knock_at_0_8_unheard", {{QStringLiteral("knock"), 0.8}}, {}},
        {"knock_at_0_85_heard", {{QStringLiteral("knock"), 0.85}}, {"Someone's knocking"}},
        {"doorbell_at_0_7_heard", {{QStringLiteral("doorbell"), 0.7}}, {"Someone's at the door"}},
        {"doorbell_at_0_69_unheard", {{QStringLiteral("doorbell"), 0.69}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HouseEarsRig rig;
        auto ears = rig.make();
        ears->check();
        ASSERT_TRUE(rig.hear(c.window, 0));
        EXPECT_EQ(rig.titles(), c.said);
    }
}

TEST(HouseEars, HeadphonesOffEndTheSessionAndTheNextStartsWithAnEmptyGate)
{
    HouseEarsRig rig;
    auto ears = rig.make();
    ears->check();
    ASSERT_TRUE(rig.hear(kDoorbell, 0));
    const HouseEars::Sink oldSink = rig.sinks.at(QStringLiteral("ears")).second;

    rig.headphones = false;
    ears->check();
    EXPECT_FALSE(ears->listening());
    EXPECT_EQ(rig.sinks.count(QStringLiteral("ears")), 0u);
    // a buffer still in the old sink reaches no classifier
    const int begun = rig.classifier.begun();
    oldSink(buffer());
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.classifier.begun(), begun);

    rig.headphones = true;
    ears->check();
    ASSERT_TRUE(ears->listening());
    EXPECT_EQ(rig.classifier.overlaps().size(), 2u);
    // within the minute of the first session, yet said: the gate is new
    ASSERT_TRUE(rig.hear(kDoorbell, 10));
    EXPECT_EQ(rig.titles(), (QStringList{"Someone's at the door", "Someone's at the door"}));
}

TEST(HouseEars, TurnOnAsksTheMicrophoneOnceAndARefusalPointsToPrivacy)
{
    struct Case
    {
        const char* name;
        AccessStatus status;
        bool granting;
        int asks;
        bool listens;
        bool refusal;
    };
    const Case cases[] = {
        {"never_asked_granted", AccessStatus::notDetermined, true, 1, true, false},
        {"never_asked_refused", AccessStatus::notDetermined, false, 1, false, true},
        {"authorised", AccessStatus::authorized, true, 0, true, false},
        {"denied", AccessStatus::denied, true, 0, false, true},
        {"restricted", AccessStatus::restricted, true, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HouseEarsRig rig;
        rig.mic = c.status;
        rig.granting = c.granting;
        auto ears = rig.make();
        ears->turnOn();
        EXPECT_EQ(rig.asked, c.asks);
        EXPECT_EQ(ears->listening(), c.listens);
        ASSERT_EQ(rig.pills.size(), c.refusal ? 1u : 0u);
        if (c.refusal) {
            const NotePill& p = rig.pills.front().first;
            EXPECT_EQ(p.title, QStringLiteral("The house ears need the microphone"));
            EXPECT_EQ(p.line, QStringLiteral("Settings → Privacy & permissions"));
            EXPECT_EQ(p.action, NotePill::Action::settingsPage(QStringLiteral("privacy")));
            EXPECT_EQ(p.tint, NotePill::Tint::amber);
            EXPECT_EQ(rig.pills.front().second, 8);
        }
    }
}

TEST(SoundWatch, FeedReturnsBeforeTheAnalysisWhichRunsOnTheWatchThread)
{
    ScriptedSoundClassifier classifier;
    classifier.push({{QStringLiteral("faint"), 0.19},
                     {QStringLiteral("edge"), 0.2},
                     {QStringLiteral("music"), 0.9}});
    classifier.hold();
    std::unique_ptr<SoundWatch> watch = SoundWatch::make(0.5);
    ASSERT_TRUE(watch);
    std::mutex mutex;
    std::vector<Labels> windows;
    QString thread;
    watch->setOnWindow([&](const Labels& labels) {
        const std::lock_guard lock(mutex);
        windows.push_back(labels);
        thread = QThread::currentThread()->objectName();
    });
    std::atomic<bool> returned{false};
    std::thread audio([&] {
        watch->feed(buffer(100));
        watch->feed(buffer(60));
        returned = true;
    });
    audio.join();
    EXPECT_TRUE(returned);
    EXPECT_EQ(classifier.finished(), 0);
    classifier.release();
    ASSERT_TRUE(until([&] { return classifier.finished() == 2; }));
    watch.reset(); // joins the worker: every handler has run
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows.front(),
              (Labels{{QStringLiteral("edge"), 0.2}, {QStringLiteral("music"), 0.9}}));
    EXPECT_EQ(thread, QStringLiteral("ombry.soundwatch"));
    EXPECT_EQ(classifier.frames(), (std::vector<qint64>{0, 100}));
}

TEST(SoundWatch, NoneWithoutAClassifier)
{
    ScriptedSoundClassifier classifier;
    classifier.setMakes(false);
    EXPECT_FALSE(SoundWatch::make(0.5));
}

// Check 4 reads the classifier's vocabulary.
TEST(ClassifierLabelsCheck, PassesOnAVocabularyOfTheFourSoundsAndShowsTheCandidates)
{
    struct Case
    {
        const char* name;
        QStringList vocabulary;
        bool passed;
        QString detail;
    };
    const Case cases[] = {
        {"all_four",
         {"speech", "door_bell", "knock", "baby_crying", "smoke_detector", "music"},
         true,
         "door_bell knock baby_crying smoke_detector"},
        {"no_knock",
         {"speech", "door_bell", "baby_crying", "car_alarm", "fire_alarm"},
         false,
         "door_bell baby_crying car_alarm fire_alarm"},
        {"none", {}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSoundClassifier classifier;
        classifier.setVocabulary(c.vocabulary);
        int calls = 0;
        IdeasMoreSelfTest::classifierLabels(
            [&](const QString& name, bool passed, const QString& detail) {
                ++calls;
                EXPECT_TRUE(name.startsWith(QStringLiteral("ideas 3: ")));
                EXPECT_EQ(passed, c.passed);
                EXPECT_EQ(detail, c.detail);
            });
        EXPECT_EQ(calls, 1);
    }
}

} // namespace

namespace {

// This build's own backends: no classifier and no head motion.
TEST(WithoutBackends, EachSwitchOrToolSaysOnceWhatIsMissingAndNothingRuns)
{
    ASSERT_FALSE(SoundClassifier::available());
    EXPECT_TRUE(SoundWatch::labels().isEmpty());
    std::vector<std::pair<NotePill, double>> pills;
    const auto offer = [&pills](const NotePill& p, double s) { pills.emplace_back(p, s); };
    int sinks = 0;
    std::unique_ptr<Defaults> settings =
        Defaults::inMemory({{QStringLiteral("ears.on"), true}, {QStringLiteral("head.on"), true}});
    FakeWorkQueue queue;

    HouseEars ears({
        .settings = settings.get(),
        .modeAllows = [] { return true; },
        .microphone = {[] { return AccessStatus::authorized; }, {}},
        .headphonesOn = [] { return true; },
        .addMic = [&sinks](const QString&, bool, HouseEars::Sink) { return ++sinks, true; },
        .removeMic = [](const QString&) {},
        .offer = offer,
    });
    HoldWatch hold({
        .addSystem = [&sinks](const QString&, HoldWatch::Sink) { return ++sinks, true; },
        .removeSystem = [](const QString&) {},
        .queue = &queue,
        .offer = offer,
    });
    HeadNod nod({
        .settings = settings.get(),
        .headphonesOn = [] { return true; },
        .tapCurrent = [] {},
        .dismiss = [] {},
        .offer = [&pills](const NotePill& p, double s) { pills.emplace_back(p, s); },
        .queue = &queue,
    });

    ears.check();
    hold.toolTapped();
    ears.turnOn();
    nod.turnOn();
    nod.pill(true);
    EXPECT_EQ(sinks, 0);
    EXPECT_FALSE(ears.listening());
    EXPECT_FALSE(hold.watching());
    EXPECT_FALSE(nod.armed());

    using T = NotePill::Tint;
    struct Want
    {
        const char* id;
        const char* title;
        const char* symbol;
        T tint;
        double seconds;
    };
    const Want want[] = {
        {"hold", "Waiting on hold isn't available", "music.note", T::plain, 6},
        {"ears", "The house ears can't listen", "ear", T::amber, 8},
        {"head", "Head nods aren't available", "headphones", T::plain, 6},
    };
    ASSERT_EQ(pills.size(), std::size(want));
    for (std::size_t i = 0; i < pills.size(); ++i) {
        const auto& [p, seconds] = pills[i];
        SCOPED_TRACE(want[i].id);
        EXPECT_EQ(p.id, QLatin1String(want[i].id));
        EXPECT_EQ(p.title, QString::fromUtf8(want[i].title));
        EXPECT_EQ(p.line, i == 2
                              ? QStringLiteral("No headphones here report head motion")
                              : QStringLiteral("No sound classifier is installed on this system"));
        EXPECT_EQ(p.symbol, QLatin1String(want[i].symbol));
        EXPECT_EQ(p.tint, want[i].tint);
        EXPECT_EQ(p.action, NotePill::Action::of(NotePill::Action::Kind::none));
        EXPECT_EQ(p.rank, 1);
        EXPECT_EQ(seconds, want[i].seconds);
    }
}

} // namespace
