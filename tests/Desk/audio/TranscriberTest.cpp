// The transcriber on a recogniser the test speaks for, with a clock and a
// restart timer the test moves; and once on the machine's own recogniser,
// with a sentence espeak-ng says.
#include "Desk/audio/Transcriber.h"

#include "TestPrint.h"
#include "fakes/FakeSpeechService.h"
#include "platform/audio/AudioInput.h"
#include "platform/modules/SpeechRecognizer.h"
#include "support/Until.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct Said
{
    QString text;
    bool final = false;
    bool operator==(const Said&) const = default;
};

void PrintTo(const Said& s, std::ostream* os)
{
    *os << '(' << s.text.toStdString() << (s.final ? ", final)" : ")");
}

bool waitFor(const std::function<bool()>& done, int limitMs = 10000)
{
    return until(done, limitMs);
}

// Lets every text already posted to the GUI thread arrive.
void drain()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

struct TranscriberRig
{
    std::shared_ptr<FakeSpeechService::Log> log = std::make_shared<FakeSpeechService::Log>();
    double now = 100;
    struct Pending
    {
        double delay;
        std::function<void()> begin;
    };
    std::vector<Pending> pending; // restarts waiting on the timer
    std::vector<Said> said;
    int gaveUp = 0;
    std::shared_ptr<Transcriber> t;

    TranscriberRig()
    {
        t = Transcriber::make("en", {.engine = FakeSpeechService::maker(log),
                                     .clock = [this] { return now; },
                                     .after =
                                         [this](double d, std::function<void()> f) {
                                             pending.push_back({d, std::move(f)});
                                         }});
        t->onGiveUp = [this] { ++gaveUp; };
        t->start([this](const QString& text, bool final) { said.push_back({text, final}); });
    }
    ~TranscriberRig() { t->stop(); }
    std::shared_ptr<FakeSpeechService::FakeRequest> request() { return log->last(); }
    // The waiting restart runs.
    void restart()
    {
        ASSERT_FALSE(pending.empty());
        const Pending p = pending.back();
        pending.pop_back();
        p.begin();
    }
};

AudioBuffer someSound()
{
    return {.rate = 16000, .channels = 1, .samples = std::vector<float>(160, 0.1f)};
}

TEST(Transcriber, PartialsReplaceEachOtherAndAFinalClosesTheText)
{
    TranscriberRig rig;
    ASSERT_EQ(rig.log->count(), 1u);
    rig.request()->say("A");
    rig.request()->say("AB");
    rig.request()->say("");
    rig.request()->say("ABC", true);
    ASSERT_TRUE(waitFor([&] { return rig.said.size() == 4; }));
    EXPECT_EQ(rig.said,
              (std::vector<Said>{{"A", false}, {"AB", false}, {"AB", false}, {"ABC", true}}));
    // a good result begins the next request at once
    EXPECT_EQ(rig.log->count(), 2u);
    EXPECT_TRUE(rig.pending.empty());
    // a request that ends having heard nothing says nothing
    rig.request()->say("", true);
    drain();
    EXPECT_EQ(rig.said.size(), 4u);
    EXPECT_EQ(rig.log->count(), 3u);
}

TEST(Transcriber, ARequestOlderThanFiftySecondsIsClosedAtTheNextBuffer)
{
    TranscriberRig rig;
    const auto first = rig.request();
    rig.t->append(someSound());
    first->say("hello there");
    rig.now += 50; // not more than 50 s yet
    rig.t->append(someSound());
    EXPECT_EQ(rig.log->count(), 1u);
    rig.now += 1;
    rig.t->append(someSound());
    EXPECT_TRUE(first->ended());
    EXPECT_TRUE(first->cancelled());
    EXPECT_EQ(first->appended(), 3);
    ASSERT_EQ(rig.log->count(), 2u);
    first->say("hello there again", true); // late: the request was rolled
    rig.request()->say("next");
    ASSERT_TRUE(waitFor([&] { return rig.said.size() >= 3; }));
    drain();
    EXPECT_EQ(rig.said,
              (std::vector<Said>{{"hello there", false}, {"hello there", true}, {"next", false}}));
}

TEST(Transcriber, QuickFailuresBackOffTwoToTenSecondsThenTheOwnerHearsItGaveUp)
{
    TranscriberRig rig;
    std::vector<double> delays;
    for (int failure = 1; failure <= 6; ++failure) {
        rig.now += 1; // each failure 1 s after its begin
        rig.request()->say("", true, true);
        if (failure == 6)
            break;
        ASSERT_EQ(rig.pending.size(), 1u);
        delays.push_back(rig.pending.back().delay);
        rig.now += rig.pending.back().delay;
        rig.restart();
    }
    EXPECT_EQ(delays, (std::vector<double>{2, 4, 6, 8, 10}));
    EXPECT_TRUE(rig.pending.empty()) << "nothing starts after the sixth";
    EXPECT_EQ(rig.log->count(), 6u);
    ASSERT_TRUE(waitFor([&] { return rig.gaveUp == 1; }));
    rig.t->append(someSound());
    EXPECT_EQ(rig.request()->appended(), 0) << "buffers are dropped once it gave up";
}

TEST(Transcriber, ASlowFailureRestartsAtOnceAndForgetsTheQuickOnes)
{
    TranscriberRig rig;
    rig.now += 1;
    rig.request()->say("", true, true);
    ASSERT_EQ(rig.pending.size(), 1u);
    rig.now += 2;
    rig.restart();
    rig.now += 3; // 3 s after its begin
    rig.request()->say("so far", true, true);
    EXPECT_TRUE(rig.pending.empty());
    EXPECT_EQ(rig.log->count(), 3u);
    rig.now += 1;
    rig.request()->say("", true, true);
    ASSERT_EQ(rig.pending.size(), 1u);
    EXPECT_EQ(rig.pending.back().delay, 2) << "the count started again";
    ASSERT_TRUE(waitFor([&] { return !rig.said.empty(); }));
    EXPECT_EQ(rig.said.front(), (Said{"so far", true})) << "a failure still delivers its text";
}

TEST(Transcriber, AfterStopNothingArrivesNothingIsFedAndNoRestartBegins)
{
    TranscriberRig rig;
    rig.now += 1;
    rig.request()->say("", true, true); // a restart now waits
    rig.now += 2;
    rig.restart();
    const auto current = rig.request();
    current->say("pending words"); // posted, not yet delivered
    rig.now += 1;
    rig.request()->say("", true, true); // another restart waits
    ASSERT_EQ(rig.pending.size(), 1u);
    rig.t->stop();
    current->say("late words");
    rig.t->append(someSound());
    rig.restart();
    drain();
    EXPECT_TRUE(rig.said.empty());
    EXPECT_EQ(current->appended(), 0);
    EXPECT_EQ(rig.log->count(), 2u) << "the waiting restart began nothing";
}

TEST(Transcriber, OnlyEnglishHasAModelHere)
{
    EXPECT_EQ(Transcriber::locale("fr"), "fr-FR");
    EXPECT_EQ(Transcriber::locale("ar"), "ar-SA");
    EXPECT_EQ(Transcriber::locale("de"), "en-US");
    EXPECT_EQ(Transcriber::locale(""), "en-US");
    EXPECT_EQ(Transcriber::make("fr"), nullptr);
    EXPECT_EQ(Transcriber::make("ar"), nullptr);
}

// espeak-ng says a phrase, followed by silence so the decoder ends the
// utterance; the machine's recogniser gives a final text for it.
TEST(TranscriberSpeech, ASpokenPhraseEndsInAFinalText)
{
    if (QStandardPaths::findExecutable("espeak-ng").isEmpty())
        GTEST_SKIP() << "espeak-ng is not installed";
    if (!SpeechRecognizer::supports("en-US"))
        GTEST_SKIP() << "no English speech model";
    QTemporaryDir dir;
    const QString wav = dir.filePath("phrase.wav");
    ASSERT_EQ(QProcess::execute("espeak-ng",
                                {"-v", "en-us", "-s", "140", "-w", wav, "please open the window"}),
              0);
    const std::unique_ptr<AudioInput> input = AudioInput::wavFile(wav);
    ASSERT_EQ(input->open(), AudioInput::Open::started);
    const AudioInput::Format format = input->format();

    std::shared_ptr<Transcriber> t = Transcriber::make("en");
    ASSERT_NE(t, nullptr);
    std::vector<Said> said;
    t->start([&said](const QString& text, bool final) { said.push_back({text, final}); });
    const auto feed = [&t, &format](const std::vector<int16_t>& samples) {
        AudioBuffer b{.rate = quint32(format.rate), .channels = format.channels};
        for (const int16_t s : samples)
            b.samples.push_back(float(s) / 32768.0f);
        t->append(b);
    };
    std::vector<int16_t> frames;
    while (input->read(frames))
        feed(frames);
    // 1.5 s of silence after the phrase
    const std::size_t quiet = std::size_t(format.rate * format.channels) * 3 / 2;
    for (std::size_t done = 0; done < quiet; done += 2048)
        feed(std::vector<int16_t>(2048, 0));
    const bool finished = waitFor(
        [&said] {
            return std::any_of(said.begin(), said.end(),
                               [](const Said& s) { return s.final && !s.text.isEmpty(); });
        },
        60000);
    t->stop();
    EXPECT_TRUE(finished) << testing::PrintToString(said);
}

} // namespace
