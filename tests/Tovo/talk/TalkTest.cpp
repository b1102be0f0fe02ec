#include "Tovo/talk/Talk.h"

#include "Tovo/ask/AskModel.h"
#include "Tovo/assist/ProposalModel.h"
#include "Tovo/talk/Speaker.h"
#include "Tovo/talk/views/TalkCircle.h"
#include "Tovo/talk/views/TalkStrip.h"
#include "fakes/FakeWorkQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QStringList>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Kind = Talk::Phase::Kind;

class FakeSpeaker final : public Speaker
{
public:
    void say(const QString& text, const QString& language, std::function<void()> then) override
    {
        said << text;
        languages << language;
        if (!starts) {
            if (then)
                then();
            return;
        }
        done = std::move(then);
    }
    void silence() override
    {
        done = {};
        ++stops;
    }
    bool available() const override { return starts; }
    bool speaking() const override { return bool(done); }
    // The end of the utterance, as the engine reports it.
    void finish()
    {
        auto then = std::move(done);
        done = {};
        if (then)
            then();
    }

    bool starts = true;
    QStringList said;
    QStringList languages;
    std::function<void()> done;
    int stops = 0;
};

// The voice on fakes: a dictation the test speaks into, a speaker, a queue
// on a hand-moved clock, and an ask model the test answers.
struct TalkRig
{
    TalkRig()
    {
        talk = std::make_unique<Talk>(Talk::Services{
            .onCall = [this] { return onCall; },
            .micMuted = [this] { return muted; },
            .veiled = [this] { return veiled; },
            .model = [this] { return &model; },
            .resize = [this] { ++resizes; },
            .send =
                [this] {
                    sent << model.question();
                    talk->sending();
                },
            .voiceLanguage =
                [](const QString& text, const QString& fallback) {
                    return text.startsWith("Le ") ? QStringLiteral("fr-FR") : fallback;
                },
            .mic = {.listening = [this] { return micOn; },
                    .toggle =
                        [this](const QString& locale, std::function<void(const QString&)> onText) {
                            micOn = !micOn;
                            micLocale = locale;
                            say = std::move(onText);
                            events << "mic";
                        },
                    .stop = [this] { micOn = false; },
                    .problem = [this] { return problem; }},
            .speaker = &speaker,
            .queue = &queue,
        });
    }

    // The ask model has an answer; the voice is told.
    void answer(const QString& text)
    {
        model.setAnswer(text);
        model.setPhase(AskModel::Phase::answered());
        talk->answered();
    }
    // Listens, hears `words`, waits for the pause: the question leaves.
    void ask(const QString& words)
    {
        talk->listen();
        say(words);
        queue.advance(Talk::settle);
    }

    bool onCall = false;
    bool muted = false;
    bool veiled = false;
    bool micOn = false;
    QString micLocale;
    std::optional<QString> problem;
    std::function<void(const QString&)> say;
    QStringList events;
    QStringList sent;
    int resizes = 0;
    FakeSpeaker speaker;
    FakeWorkQueue queue;
    AskModel model{AskModel::Services{}};
    std::unique_ptr<Talk> talk;
};

TEST(Talk, ListenRefusesOnACallBeforeTheMute)
{
    struct Case
    {
        const char* name;
        bool call, muted;
        std::optional<QString> want;
    };
    const Case cases[] = {
        {"call_and_mute_name_the_call", true, true, Talk::kCallRefusal},
        {"mute_alone", false, true, Talk::kMutedRefusal},
        {"neither_listens", false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TalkRig rig;
        rig.onCall = c.call;
        rig.muted = c.muted;
        rig.talk->listen();
        if (c.want) {
            EXPECT_EQ(rig.talk->phase(), Talk::Phase::waiting(c.want));
            EXPECT_FALSE(rig.micOn);
        } else {
            EXPECT_EQ(rig.talk->phase(), Talk::Phase::listening());
            EXPECT_TRUE(rig.micOn);
            EXPECT_EQ(rig.micLocale, rig.model.voiceLocale());
        }
    }
}

TEST(Talk, SilenceShowsTheDictationProblemAfterSevenSeconds)
{
    TalkRig rig;
    rig.problem = QStringLiteral("No microphone");
    rig.talk->listen();
    rig.queue.advance(Talk::quietWait - 0.1);
    EXPECT_EQ(rig.talk->phase(), Talk::Phase::listening());
    rig.queue.advance(0.2);
    EXPECT_EQ(rig.talk->phase(), Talk::Phase::waiting(QStringLiteral("No microphone")));
    EXPECT_FALSE(rig.micOn);

    rig.problem.reset();
    rig.talk->listen();
    rig.queue.advance(Talk::quietWait);
    EXPECT_EQ(rig.talk->line(), Talk::kGoOn);
}

TEST(Talk, QuestionLeavesOnePauseAfterTheLastWords)
{
    TalkRig rig;
    rig.talk->listen();
    rig.say("Combien");
    rig.queue.advance(1.0);
    rig.say("Combien en caisse");
    rig.queue.advance(1.0);
    EXPECT_TRUE(rig.sent.isEmpty()); // each result pushes the end back
    rig.queue.advance(0.4);
    EXPECT_EQ(rig.sent, QStringList{"Combien en caisse"});
    EXPECT_EQ(rig.talk->phase(), Talk::Phase::thinking());
    rig.queue.advance(Talk::quietWait); // the quiet wait went with the first words
    EXPECT_EQ(rig.talk->phase(), Talk::Phase::thinking());
}

TEST(Talk, BlankWordsAreNothingHeard)
{
    TalkRig rig;
    rig.ask(" \n ");
    EXPECT_TRUE(rig.sent.isEmpty());
    EXPECT_EQ(rig.talk->phase(), Talk::Phase::waiting(Talk::kNothingHeard));
}

TEST(Talk, ResultOfAnEndedTurnIsIgnored)
{
    TalkRig rig;
    rig.talk->listen();
    const auto oldTurn = rig.say;
    rig.talk->circle(); // nothing heard: the turn ends
    EXPECT_EQ(rig.talk->phase(), Talk::Phase::waiting(Talk::kGoOn));
    rig.talk->listen();
    oldTurn("late words");
    EXPECT_TRUE(rig.talk->heard().isEmpty());
    rig.queue.advance(Talk::settle);
    EXPECT_TRUE(rig.sent.isEmpty());
}

TEST(Talk, CircleWithWordsSendsAtOnce)
{
    TalkRig rig;
    rig.talk->listen();
    rig.say("Combien");
    rig.talk->circle();
    EXPECT_EQ(rig.sent, QStringList{"Combien"});
    rig.queue.advance(Talk::settle); // the pending pause does not send again
    EXPECT_EQ(rig.sent.size(), 1);
}

TEST(Talk, AnswerIsReadThenTheMicListensAgain)
{
    TalkRig rig;
    rig.ask("Combien");
    rig.answer("Le reste est de six mille dollars.");
    EXPECT_EQ(rig.talk->phase(), Talk::Phase::speaking());
    EXPECT_EQ(rig.speaker.said, QStringList{"Le reste est de six mille dollars."});
    EXPECT_EQ(rig.speaker.languages, QStringList{"fr-FR"});
    EXPECT_FALSE(rig.model.showText());
    rig.speaker.finish();
    EXPECT_EQ(rig.talk->phase(), Talk::Phase::listening());
    EXPECT_TRUE(rig.micOn);
}

TEST(Talk, CutAnswerShowsAndEndsWithTheRestLine)
{
    TalkRig rig;
    rig.ask("Combien");
    rig.answer("One. Two. Three. Four.");
    ASSERT_EQ(rig.speaker.said.size(), 1);
    EXPECT_EQ(rig.speaker.said.first(), "One. Two. Three. La suite est à l'écran.");
    EXPECT_TRUE(rig.model.showText());
    EXPECT_EQ(rig.resizes, 1);
}

TEST(Talk, SilentAnswersShowAndListenAgain)
{
    struct Case
    {
        const char* name;
        bool call, veiled, voiceOff;
        QString silent;
    };
    const Case cases[] = {
        {"call_named_before_the_veil", true, true, false,
         QStringLiteral("On a call: the answer is not read aloud")},
        {"veil", false, true, false, Talk::kVeiled},
        {"voice_off", false, false, true, Talk::kVoiceOff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TalkRig rig;
        if (c.voiceOff)
            rig.talk->toggleVoice();
        rig.ask("Combien");
        rig.onCall = c.call; // the call began while thinking: it does not refuse the send
        rig.veiled = c.veiled;
        rig.answer("Six mille.");
        EXPECT_TRUE(rig.speaker.said.isEmpty());
        EXPECT_EQ(rig.talk->silent(), c.silent);
        EXPECT_TRUE(rig.model.showText());
        const Talk::Phase next =
            c.call ? Talk::Phase::waiting(Talk::kCallRefusal) : Talk::Phase::listening();
        EXPECT_EQ(rig.talk->phase(), next);
    }
}

TEST(Talk, ProposalStopsTheLoop)
{
    TalkRig rig;
    rig.ask("Note it");
    rig.model.setProposal(new ProposalModel(nlohmann::ordered_json::object(), false));
    rig.answer("Here is the card.");
    rig.speaker.finish();
    EXPECT_EQ(rig.talk->phase(), Talk::Phase::waiting(Talk::kCard));
    EXPECT_FALSE(rig.micOn);
}

TEST(Talk, VoiceSwitchedOffWhileSpeakingMovesOn)
{
    TalkRig rig;
    rig.ask("Combien");
    rig.answer("Six mille.");
    ASSERT_EQ(rig.talk->phase(), Talk::Phase::speaking());
    const int stops = rig.speaker.stops;
    rig.talk->toggleVoice();
    EXPECT_GT(rig.speaker.stops, stops);
    EXPECT_FALSE(rig.speaker.done);
    EXPECT_TRUE(rig.model.showText());
    EXPECT_EQ(rig.talk->phase(), Talk::Phase::listening());
}

TEST(Talk, SpeakerThatCannotStartMovesOnAtOnce)
{
    TalkRig rig;
    rig.speaker.starts = false;
    rig.ask("Combien");
    rig.answer("Six mille.");
    EXPECT_EQ(rig.talk->phase(), Talk::Phase::listening());
}

TEST(Talk, FailedAskWaitsWithoutALine)
{
    TalkRig rig;
    rig.ask("Combien");
    rig.model.setPhase(AskModel::Phase::failed("The server is away"));
    rig.talk->answered();
    EXPECT_EQ(rig.talk->phase(), Talk::Phase::waiting());
    EXPECT_EQ(rig.talk->line(), Talk::kGoOn);
}

TEST(Talk, WantsVoiceOnlyWhenItMayBeHeard)
{
    TalkRig rig;
    EXPECT_FALSE(rig.talk->wantsVoice()); // off
    rig.talk->listen();
    EXPECT_TRUE(rig.talk->wantsVoice());
    rig.veiled = true;
    EXPECT_FALSE(rig.talk->wantsVoice());
    rig.veiled = false;
    rig.talk->toggleVoice();
    EXPECT_FALSE(rig.talk->wantsVoice());
}

TEST(Talk, EndLeavesNothingRunning)
{
    TalkRig rig;
    rig.talk->listen();
    rig.say("Comb");
    rig.talk->end();
    EXPECT_EQ(rig.talk->phase(), Talk::Phase::off());
    EXPECT_TRUE(rig.talk->heard().isEmpty());
    EXPECT_FALSE(rig.micOn);
    rig.queue.advance(Talk::quietWait);
    EXPECT_TRUE(rig.sent.isEmpty());
    EXPECT_EQ(rig.talk->phase(), Talk::Phase::off());
}

// The circle's middle ring, away from the symbol, as drawn in the strip.
QColor circleFill(TalkStrip& strip)
{
    strip.resize(strip.sizeHint());
    QImage image(strip.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    strip.render(&image);
    const QPoint at = strip.circle()->geometry().center() + QPoint(0, 15);
    return image.pixelColor(at);
}

TEST(TalkStrip, CircleAndLinesFollowThePhase)
{
    TalkRig rig;
    TalkStrip strip(rig.model, *rig.talk, {});
    // the line under the status: heard words or the silent reason
    const auto under = [&strip] {
        const QList<QLabel*> labels = strip.findChildren<QLabel*>();
        QLabel* l = labels.value(1);
        return l && l->isVisibleTo(&strip) ? l->text() : QString();
    };

    rig.talk->listen();
    rig.say("Combien");
    EXPECT_EQ(circleFill(strip), QColor(242, 144, 107));
    EXPECT_EQ(under(), QString::fromUtf8("\u201CCombien\u201D"));

    rig.queue.advance(Talk::settle);
    ASSERT_EQ(rig.talk->phase(), Talk::Phase::thinking());
    const QColor thinking = circleFill(strip);
    rig.answer("Six mille.");
    ASSERT_EQ(rig.talk->phase(), Talk::Phase::speaking());
    const QColor speaking = circleFill(strip);
    EXPECT_GT(speaking.lightness(), thinking.lightness());
    EXPECT_NE(speaking, QColor(242, 144, 107));

    rig.speaker.finish();
    rig.talk->toggleVoice();
    rig.say("Encore");
    rig.queue.advance(Talk::settle);
    rig.answer("Sept.");
    ASSERT_EQ(rig.talk->phase(), Talk::Phase::listening());
    EXPECT_EQ(under(), Talk::kVoiceOff); // nothing heard in the new turn yet
    rig.say("Et");
    EXPECT_EQ(under(), QString::fromUtf8("\u201CEt\u201D")); // never both
    EXPECT_EQ(strip.findChild<QToolButton*>()->toolTip(),
              QStringLiteral("Voice off — tap to hear answers"));
}

TEST(TalkStrip, CircleTapRunsTheVoice)
{
    TalkRig rig;
    TalkStrip strip(rig.model, *rig.talk, {});
    rig.talk->listen();
    rig.talk->circle();
    ASSERT_EQ(rig.talk->phase(), Talk::Phase::waiting(Talk::kGoOn));
    strip.circle()->click();
    EXPECT_EQ(rig.talk->phase(), Talk::Phase::listening());
}

// The strip in each phase, saved beside the test binary (renders/tovo/).
TEST(TalkStrip, Pictures)
{
    TalkRig rig;
    TalkStrip strip(rig.model, *rig.talk, {});
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/renders/tovo");
    QDir().mkpath(dir);
    const auto shoot = [&](const char* name) {
        strip.resize(420, strip.sizeHint().height());
        QImage image(strip.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::black); // the bar's card under the strip
        strip.render(&image, {}, {}, QWidget::DrawChildren);
        EXPECT_TRUE(image.save(dir + QStringLiteral("/talk-strip-") + name + ".png"));
    };
    const auto texts = [&strip] {
        QStringList out;
        for (QLabel* l : strip.findChildren<QLabel*>())
            if (l->isVisibleTo(&strip))
                out << l->text();
        return out;
    };

    rig.talk->listen();
    rig.say("Combien en caisse");
    shoot("listening");
    rig.queue.advance(Talk::settle);
    EXPECT_EQ(texts().value(0), QStringLiteral("Thinking…"));
    shoot("thinking");
    rig.answer("Six mille dollars en caisse.");
    EXPECT_EQ(texts().value(0), QStringLiteral("Speaking — tap the circle to stop"));
    shoot("speaking");

    // with the voice off the next answer stays on screen; then nothing is said
    rig.speaker.finish();
    rig.talk->toggleVoice();
    rig.say("Et demain");
    rig.queue.advance(Talk::settle);
    rig.answer("Rien demain.");
    rig.queue.advance(Talk::quietWait);
    EXPECT_EQ(texts(), QStringList({Talk::kGoOn, Talk::kVoiceOff}));
    shoot("waiting-silent");
}

} // namespace
