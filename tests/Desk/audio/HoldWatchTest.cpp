#include "Desk/audio/HoldWatch.h"

#include "fakes/FakeWorkQueue.h"
#include "fakes/ScriptedSoundClassifier.h"
#include "support/Until.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

namespace {

using Window = SoundClassifier::Window;
const Window kMusic{{QStringLiteral("music"), 0.9}, {QStringLiteral("speech"), 0.1}};
const Window kVoice{{QStringLiteral("music"), 0.05}, {QStringLiteral("speech"), 0.9}};
const Window kBoth{{QStringLiteral("music"), 0.6}, {QStringLiteral("speech"), 0.6}};

// The hold watch on a scripted classifier, a capture whose sinks the test
// holds, the fake queue, and the pills and phone calls that come out.
struct HoldWatchRig
{
    ScriptedSoundClassifier classifier;
    FakeWorkQueue queue;
    bool captures = true;
    std::map<QString, HoldWatch::Sink> sinks;
    std::vector<std::pair<NotePill, double>> pills;
    std::vector<std::pair<QString, QString>> phone;
    std::optional<QString> call;
    int fed = 0;

    std::unique_ptr<HoldWatch> make()
    {
        return std::make_unique<HoldWatch>(HoldWatch::Services{
            .addSystem =
                [this](const QString& key, HoldWatch::Sink sink) {
                    if (captures)
                        sinks[key] = std::move(sink);
                    return captures;
                },
            .removeSystem = [this](const QString& key) { sinks.erase(key); },
            .queue = &queue,
            .offer = [this](const NotePill& p, double s) { pills.emplace_back(p, s); },
            .tell = [this](PhoneEvent, const QString& t,
                           const QString& b) { phone.emplace_back(t, b); },
            .callName = [this] { return call; },
        });
    }
    // Plays the windows through the "hold" sink and waits until every
    // handler ran. With `pump` false the main queue is not turned meanwhile,
    // so the pickups wait on it.
    bool play(const std::vector<std::pair<Window, int>>& windows, bool pump = true)
    {
        for (const auto& [window, times] : windows)
            classifier.push(window, times);
        const HoldWatch::Sink& sink = sinks.at(QStringLiteral("hold"));
        const AudioBuffer b{.rate = 48000, .channels = 1, .samples = std::vector<float>(64)};
        for (const auto& [window, times] : windows)
            for (int i = 0; i < times; ++i, ++fed)
                sink(b);
        // one more buffer: once it begins, the last window's handler is done
        sink(b);
        ++fed;
        if (pump)
            return until([this] { return classifier.begun() >= fed; });
        const QDeadlineTimer deadline(10000);
        while (classifier.begun() < fed && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return classifier.begun() >= fed;
    }
    int pickups() const
    {
        return int(std::count_if(pills.begin(), pills.end(), [](const auto& p) {
            return p.first.title == QStringLiteral("Someone picked up");
        }));
    }
};

TEST(HoldWatch, AWindowOfBothBreaksTheVoiceRun)
{
    HoldWatchRig rig;
    auto watch = rig.make();
    watch->toolTapped();
    ASSERT_TRUE(watch->watching());
    ASSERT_TRUE(rig.play({{kMusic, 40}, {kVoice, 4}, {kBoth, 1}, {kVoice, 4}}));
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.pickups(), 0);
    ASSERT_TRUE(rig.play({{kVoice, 1}}));
    EXPECT_TRUE(until([&] { return rig.pickups() == 1; }));
}

TEST(HoldWatch, APickupTellsThePhoneWithTheCallsName)
{
    struct Case
    {
        const char* name;
        std::optional<QString> call;
        QString body;
    };
    const Case cases[] = {
        {"no_call", std::nullopt,
         "A voice replaced the hold music in your call. Go back to your computer."},
        {"a_call", QStringLiteral("Zoom"),
         "A voice replaced the hold music in Zoom. Go back to your computer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HoldWatchRig rig;
        rig.call = c.call;
        auto watch = rig.make();
        watch->toolTapped();
        ASSERT_TRUE(rig.play({{kMusic, 30}, {kVoice, 5}}));
        ASSERT_TRUE(until([&] { return rig.pickups() == 1; }));
        ASSERT_EQ(rig.phone.size(), 1u);
        EXPECT_EQ(rig.phone.front().first, QStringLiteral("Someone picked up"));
        EXPECT_EQ(rig.phone.front().second, c.body);
        const auto& [pill, seconds] = rig.pills.back();
        EXPECT_EQ(pill.id, QStringLiteral("hold"));
        EXPECT_EQ(pill.line,
                  QStringLiteral("A voice replaced the music · tap to go back to the call"));
        EXPECT_EQ(pill.symbol, QStringLiteral("phone.bubble.fill"));
        EXPECT_EQ(pill.tint, NotePill::Tint::green);
        EXPECT_EQ(pill.action, NotePill::Action::of(NotePill::Action::Kind::holdStop));
        EXPECT_EQ(pill.rank, 3);
        EXPECT_EQ(seconds, 30);
        // the watch goes on
        EXPECT_TRUE(watch->watching());
    }
}

TEST(HoldWatch, AWindowDeliveredAfterTheStopTellsNobody)
{
    HoldWatchRig rig;
    auto watch = rig.make();
    watch->toolTapped();
    ASSERT_TRUE(rig.play({{kMusic, 30}, {kVoice, 5}}, false));
    // the pickup waits on the main queue; the stop comes first
    watch->stop();
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.pickups(), 0);
    EXPECT_TRUE(rig.phone.empty());
    EXPECT_TRUE(rig.sinks.empty());
}

TEST(HoldWatch, StopsSilentlyAfter90MinutesAndASecondTapSaysStopped)
{
    HoldWatchRig rig;
    auto watch = rig.make();
    watch->toolTapped();
    ASSERT_EQ(rig.pills.size(), 1u);
    EXPECT_EQ(rig.pills.front().first.title, QStringLiteral("Waiting on hold"));
    EXPECT_EQ(rig.pills.front().first.line,
              QStringLiteral("I'll tell you when a voice replaces the music"));
    EXPECT_EQ(rig.pills.front().second, 6);
    rig.queue.advanceTo(5399.9);
    EXPECT_TRUE(watch->watching());
    rig.queue.advanceTo(5400);
    EXPECT_FALSE(watch->watching());
    EXPECT_TRUE(rig.sinks.empty());
    EXPECT_EQ(rig.pills.size(), 1u);

    watch->toolTapped();
    ASSERT_TRUE(watch->watching());
    rig.queue.advance(60);
    watch->toolTapped();
    EXPECT_FALSE(watch->watching());
    ASSERT_EQ(rig.pills.size(), 3u);
    EXPECT_EQ(rig.pills.back().first.title, QStringLiteral("Stopped waiting"));
    EXPECT_EQ(rig.pills.back().first.line, QString());
    // the stop of the second watch was cancelled with it
    watch->toolTapped();
    rig.queue.advanceTo(5400 + 5400);
    EXPECT_TRUE(watch->watching());
}

TEST(HoldWatch, ACaptureThatFailsGivesTheAmberPillAndNoWatch)
{
    HoldWatchRig rig;
    rig.captures = false;
    auto watch = rig.make();
    watch->toolTapped();
    EXPECT_FALSE(watch->watching());
    ASSERT_EQ(rig.pills.size(), 1u);
    const NotePill& p = rig.pills.front().first;
    EXPECT_EQ(p.title, QStringLiteral("Ombry can't hear this computer's sound"));
    EXPECT_EQ(p.line, QStringLiteral("The sound server gives no recording of the output"));
    EXPECT_EQ(p.tint, NotePill::Tint::amber);
    EXPECT_EQ(p.symbol, QStringLiteral("music.note"));
    rig.queue.advance(5400);
    EXPECT_EQ(rig.pills.size(), 1u);
}

} // namespace
