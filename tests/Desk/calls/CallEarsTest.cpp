#include "Desk/calls/CallEars.h"

#include "Desk/audio/Transcriber.h"
#include "base/Defaults.h"
#include "fakes/FakeSpeechService.h"
#include "fakes/FakeWorkQueue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

// Feeds whose sinks the test holds, a clock on the fake queue, and the pills
// and phone calls that come out.
struct CallEarsRig
{
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    FakeWorkQueue queue;
    std::map<QString, CallEars::Sink> mic, sys;
    std::vector<std::pair<NotePill, double>> pills;
    std::vector<std::pair<QString, QString>> phone;
    bool muted = false;
    // speech refused unless a test lets the fake recogniser hear
    AccessStatus speech = AccessStatus::denied;
    std::shared_ptr<FakeSpeechService::Log> heard = std::make_shared<FakeSpeechService::Log>();
    std::vector<std::shared_ptr<Transcriber>> made;
    std::vector<QString> languages;
    QStringList told; // what the subtitles and the tips were told
    QDateTime start = QDateTime(QDate(2026, 10, 8), QTime(9, 0), Qt::UTC);

    std::unique_ptr<CallEars> make()
    {
        return std::make_unique<CallEars>(CallEars::Services{
            .settings = settings.get(),
            .addMic = [this](const QString& k,
                             CallEars::Sink s) { return mic.emplace(k, s), true; },
            .removeMic = [this](const QString& k) { mic.erase(k); },
            .addSystem = [this](const QString& k,
                                CallEars::Sink s) { return sys.emplace(k, s), true; },
            .removeSystem = [this](const QString& k) { sys.erase(k); },
            .transcriber =
                [this](const QString& language) {
                    languages.push_back(language);
                    auto t = Transcriber::make(
                        language, {.engine = FakeSpeechService::maker(
                                       heard, {QStringLiteral("en-US"), QStringLiteral("fr-FR")}),
                                   .after = [](double, std::function<void()>) {}});
                    if (t)
                        made.push_back(t);
                    return t;
                },
            .microphone = {[] { return AccessStatus::authorized; }, {}},
            .speech = {[this] { return speech; }, {}},
            .muted = [this] { return muted; },
            .tell = [this](PhoneEvent, const QString& t,
                           const QString& b) { phone.emplace_back(t, b); },
            .offer = [this](const NotePill& p, double s) { pills.emplace_back(p, s); },
            .makeTodos = {},
            .fullName = [] { return QStringLiteral("Solario Vane"); },
            .language = [] { return QStringLiteral("en"); },
            .now = [this] { return start.addMSecs(qint64(queue.now * 1000)); },
            .queue = &queue,
            .timer = false,
            .subtitlesBegin =
                [this](const QString& from) { told << QStringLiteral("begin ") + from; },
            .subtitlesHeard =
                [this](const QString& text, bool final) {
                    told << QStringLiteral("heard ") + text +
                                (final ? QStringLiteral(" final") : QString());
                },
            .subtitlesEnd = [this] { told << QStringLiteral("end"); },
            .callStarted = [this] { told << QStringLiteral("call started"); },
        });
    }
    // One tick with these levels heard on each side.
    void tick(CallEars& ears, float micDb, float sysDb)
    {
        const auto buffer = [](float db) {
            return AudioBuffer{.rate = 48000,
                               .channels = 1,
                               .samples = std::vector<float>(64, std::pow(10.0f, db / 20))};
        };
        mic.at(QStringLiteral("call"))(buffer(micDb));
        sys.at(QStringLiteral("call"))(buffer(sysDb));
        queue.advance(CallEars::tickEvery);
        ears.tickNow();
    }
    int count(const QString& id) const
    {
        return int(std::count_if(pills.begin(), pills.end(),
                                 [&](const auto& p) { return p.first.id == id; }));
    }
};

const CallEars::Call zoom{QStringLiteral("Zoom"), QStringLiteral("zoom"), 42};

TEST(CallEars, MeterWarnsOnceOnTheTickThatReaches180Seconds)
{
    CallEarsRig rig;
    rig.settings->set(QStringLiteral("calls.meter"), true);
    auto ears = rig.make();
    ears->callChanged(zoom);
    ASSERT_TRUE(ears->micOn() && ears->sysOn() && ears->ticking());
    // the user talks three ticks in four, they talk the fourth
    int i = 0;
    const auto talk = [&] {
        if (i++ % 4 == 3)
            rig.tick(*ears, -45, -30);
        else
            rig.tick(*ears, -30, -80);
    };
    while (i < 719)
        talk();
    EXPECT_DOUBLE_EQ(ears->meter().me + ears->meter().them, 179.75);
    EXPECT_EQ(rig.count(QStringLiteral("call.meter")), 0);
    talk();
    ASSERT_EQ(rig.count(QStringLiteral("call.meter")), 1);
    EXPECT_EQ(rig.pills.back().first.title, QStringLiteral("You've talked 75 % of this call"));
    while (i < 760)
        talk();
    EXPECT_EQ(rig.count(QStringLiteral("call.meter")), 1);

    // a call replaced by another without a gap keeps its session
    ears->callChanged(CallEars::Call{QStringLiteral("Meet"), QStringLiteral("meet"), 7});
    EXPECT_DOUBLE_EQ(ears->meter().me, 142.5);
    ears->callChanged(std::nullopt);
    EXPECT_TRUE(rig.mic.empty());
    EXPECT_TRUE(rig.sys.empty());
    EXPECT_FALSE(ears->ticking());
    ASSERT_EQ(rig.count(QStringLiteral("call.meter")), 2);
    EXPECT_EQ(rig.pills.back().first.title, QStringLiteral("Call with Meet · 3 min"));
    EXPECT_EQ(rig.pills.back().first.line, QStringLiteral("You talked 75 % · they talked 25 %"));
}

TEST(CallEars, NameHeardWhileAwayThenTheFollowUpAndThePhone)
{
    CallEarsRig rig;
    rig.settings->set(QStringLiteral("calls.name"), true);
    auto ears = rig.make();
    ears->callChanged(zoom);
    ASSERT_EQ(ears->names(), QStringList{QStringLiteral("solario")});
    // the user spoke 10 s ago: no pill
    rig.queue.advance(1);
    rig.tick(*ears, -30, -80);
    rig.queue.advance(10);
    ears->heardThem(QStringLiteral("so solario"), false);
    EXPECT_EQ(rig.count(QStringLiteral("call.name")), 0);

    rig.queue.advance(3);
    // the same partial again searches only its new words
    ears->heardThem(QStringLiteral("so solario are you"), false);
    EXPECT_EQ(rig.count(QStringLiteral("call.name")), 0);
    ears->heardThem(QStringLiteral("so solario are you there"), true);
    ears->heardThem(QStringLiteral("Solario can you hear"), false);
    ASSERT_EQ(rig.count(QStringLiteral("call.name")), 1);
    EXPECT_EQ(rig.pills.back().first.line, QStringLiteral("Are you muted in Zoom?"));
    // heard again within 30 s: still one
    ears->heardThem(QStringLiteral("Solario can you hear me solario"), false);
    EXPECT_EQ(rig.count(QStringLiteral("call.name")), 1);

    rig.queue.advance(CallEars::followUpAfter);
    ASSERT_EQ(rig.count(QStringLiteral("call.name")), 2);
    EXPECT_EQ(rig.pills.back().first.line,
              QStringLiteral("… are you there Solario can you hear me solario"));
    ASSERT_EQ(rig.phone.size(), 1u);
    EXPECT_EQ(rig.phone[0].first, QStringLiteral("They said “Solario” · Zoom"));
    EXPECT_EQ(
        rig.phone[0].second,
        QStringLiteral(
            "“so solario are you there Solario can you hear me solario”\nGo back to the call."));

    // muted, the pill offers to unmute at once
    rig.muted = true;
    rig.queue.advance(31);
    ears->heardThem(QStringLiteral("ok"), true); // a shorter text searches nothing new
    ears->heardThem(QStringLiteral("solario"), true);
    ASSERT_EQ(rig.count(QStringLiteral("call.name")), 3);
    EXPECT_EQ(rig.pills.back().first.action.kind, NotePill::Action::Kind::micUnmute);
}

TEST(CallEars, TranscribersAreMadeByTheHelpsAndAllReleasedAtTheEnd)
{
    CallEarsRig rig;
    rig.speech = AccessStatus::authorized;
    rig.settings->set(QStringLiteral("calls.subtitles"), QStringLiteral("fr"));
    auto ears = rig.make();
    ears->callChanged(zoom);
    // the subtitles need the other side's words in their language, not the mic
    ASSERT_TRUE(ears->themTranscriber());
    EXPECT_EQ(rig.languages, std::vector<QString>{QStringLiteral("fr")});
    EXPECT_TRUE(ears->sysOn());
    EXPECT_FALSE(ears->micOn());
    EXPECT_FALSE(ears->meTranscriber());

    ears->startNotes();
    ASSERT_TRUE(ears->notesOn());
    ASSERT_TRUE(ears->meTranscriber());
    EXPECT_EQ(rig.languages.back(), QStringLiteral("en"));
    EXPECT_TRUE(ears->micOn());
    ASSERT_EQ(rig.heard->count(), 2u);
    // the sinks feed each side's transcriber
    rig.tick(*ears, -30, -30);
    EXPECT_EQ(rig.heard->at(0)->appended(), 1);
    EXPECT_EQ(rig.heard->at(1)->appended(), 1);

    // the subtitles hear the other side's words; another app's call is the same call
    ears->heardThem(QStringLiteral("bonjour"), false);
    ears->callChanged(CallEars::Call{QStringLiteral("Meet"), QStringLiteral("meet"), 7});
    ears->heardThem(QStringLiteral("bonjour à tous"), true);
    ears->callChanged(std::nullopt);
    EXPECT_EQ(rig.told,
              (QStringList{QStringLiteral("begin fr"), QStringLiteral("call started"),
                           QStringLiteral("heard bonjour"),
                           QStringLiteral("heard bonjour à tous final"), QStringLiteral("end")}));
    EXPECT_FALSE(ears->themTranscriber());
    EXPECT_FALSE(ears->meTranscriber());
    EXPECT_TRUE(rig.mic.empty() && rig.sys.empty());
    EXPECT_TRUE(rig.heard->at(0)->cancelled());
    EXPECT_TRUE(rig.heard->at(1)->cancelled());
}

TEST(CallEars, AnotherSidesTranscriberThatGivesUpIsReplacedByLaterNotes)
{
    CallEarsRig rig;
    rig.speech = AccessStatus::authorized;
    rig.settings->set(QStringLiteral("calls.name"), true);
    auto ears = rig.make();
    ears->callChanged(zoom);
    const std::shared_ptr<Transcriber> first = ears->themTranscriber();
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->onGiveUp);
    first->onGiveUp();
    EXPECT_FALSE(ears->themTranscriber());
    // a give-up of a transcriber no longer held leaves the new one be
    ears->startNotes();
    const std::shared_ptr<Transcriber> second = ears->themTranscriber();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    first->onGiveUp();
    EXPECT_EQ(ears->themTranscriber(), second);
    ears->callChanged(std::nullopt);
}

TEST(CallEars, ALanguageThatCannotBeHeardSaysSoOncePerCall)
{
    CallEarsRig rig;
    rig.speech = AccessStatus::authorized;
    rig.settings->set(QStringLiteral("calls.subtitles"), QStringLiteral("ar"));
    auto ears = rig.make();
    for (int call = 1; call <= 2; ++call) {
        ears->callChanged(zoom);
        ears->startNotes(); // tries the other side again
        EXPECT_FALSE(ears->themTranscriber());
        EXPECT_TRUE(ears->meTranscriber()); // the user's own language can be heard
        ASSERT_EQ(rig.count(QStringLiteral("call.speech")), call);
        ears->callChanged(std::nullopt);
    }
    EXPECT_EQ(rig.pills[0].first.title,
              QStringLiteral("This computer can't recognise Arabic on its own"));
}

} // namespace
