// The prompter on a fake sound server and a recogniser the test speaks for:
// the place as words are heard, the hand moves, the problems, the give-up,
// the language of the text, the panel under a shared screen, and pictures of
// the panel and the editor saved beside the test binary (renders/).
#include "Desk/prompter/Prompter.h"

#include "Desk/audio/MicFeed.h"
#include "Desk/audio/Transcriber.h"
#include "Desk/prompter/PrompterPanel.h"
#include "Desk/prompter/views/PrompterEditorView.h"
#include "Desk/prompter/views/PrompterView.h"
#include "TestPrint.h"
#include "Tovo/ask/AskRules.h"
#include "base/Defaults.h"
#include "fakes/FakeAudioSystem.h"
#include "fakes/FakeSpeechService.h"
#include "privacy/VeilCenter.h"
#include "privacy/VeilShyPanel.h"
#include "support/Render.h"
#include "support/Until.h"
#include "ui/Font.h"
#include "ui/MT.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

bool waitFor(const std::function<bool()>& done)
{
    return until(done);
}

void drain()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Twelve five-letter words: three lines of 5, 5 and 2 at the panel's width.
const QString kTwelve =
    QStringLiteral("alpha bravo charl delta echoo foxtr golfs hotel india julie kilos limas");

struct PrompterRig
{
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    FakeAudioSystem audio;
    MicFeed feed{
        MicFeed::Services{.audio = &audio, .access = [] { return AccessStatus::authorized; }}};
    std::shared_ptr<FakeSpeechService::Log> log = std::make_shared<FakeSpeechService::Log>();
    QStringList engines{QStringLiteral("en-US")}; // the locales the recogniser has
    QStringList languages;                        // every language a transcriber was asked for
    double now = 0;
    std::vector<std::function<void()>> restarts;
    int panels = 0;
    int editors = 0;
    AccessStatus mic = AccessStatus::authorized;
    AccessStatus speech = AccessStatus::authorized;
    std::function<void(bool)> micAnswer; // a question waiting for the user
    std::function<void(bool)> speechAnswer;
    std::function<std::optional<QString>(const QString&)> guess = [](const QString&) {
        return std::optional<QString>(QStringLiteral("en"));
    };
    std::function<QString()> preferred = [] { return QStringLiteral("en"); };
    bool ownGuess = false; // the machine's guesser in place of `guess`
    Prompter prompter;

    explicit PrompterRig(bool machineGuess = false)
        : ownGuess(machineGuess)
        , prompter(services())
    {
        audio.addSource(1, QStringLiteral("mic"));
        audio.info.defaultSource = QStringLiteral("mic");
    }
    ~PrompterRig()
    {
        prompter.stop();
        audio.settle();
    }

    Prompter::Services services()
    {
        std::function<std::optional<QString>(const QString&)> guessing;
        if (!ownGuess)
            guessing = [this](const QString& text) { return guess ? guess(text) : std::nullopt; };
        return {.settings = settings.get(),
                .feed = &feed,
                .transcriber =
                    [this](const QString& language) {
                        languages << language;
                        return Transcriber::make(language,
                                                 {.engine = FakeSpeechService::maker(log, engines),
                                                  .clock = [this] { return now; },
                                                  .after =
                                                      [this](double, std::function<void()> f) {
                                                          restarts.push_back(std::move(f));
                                                      }});
                    },
                .microphone = {.status = [this] { return mic; },
                               .ask = [this](std::function<void(bool)> done) { micAnswer = done; }},
                .speech = {.status = [this] { return speech; },
                           .ask = [this](std::function<void(bool)> done) { speechAnswer = done; }},
                .guess = guessing,
                .preferred = [this] { return preferred(); },
                .showPanel = [this] { ++panels; },
                .showEditor = [this] { ++editors; }};
    }
    void text(const QString& t) { settings->set(Prompter::kKey, t); }
    // The recogniser's current request says `words`.
    void hear(const QString& words, bool final = false)
    {
        log->last()->say(words, final);
        drain();
    }
};

TEST(Prompter, HeardWordsMoveThePlaceAndARevisedTextFeedsNothing)
{
    PrompterRig rig;
    rig.text("one two three four five six seven");
    rig.prompter.start();
    ASSERT_TRUE(rig.prompter.listening());
    EXPECT_EQ(rig.panels, 1);
    EXPECT_TRUE(rig.feed.has("prompter"));
    rig.hear("one two");
    EXPECT_EQ(rig.prompter.position(), 2);
    rig.hear("one"); // the recogniser took a word back
    EXPECT_EQ(rig.prompter.position(), 2);
    rig.hear("one three"); // only "three" is new
    EXPECT_EQ(rig.prompter.position(), 3);
    rig.hear("one three four", true);
    EXPECT_EQ(rig.prompter.position(), 4);
    // the final started the count again: the next request's first word counts
    rig.hear("five");
    EXPECT_EQ(rig.prompter.position(), 5);
    if (MT::reduceMotion())
        EXPECT_EQ(rig.prompter.positionAnim(), std::nullopt);
    else
        EXPECT_EQ(rig.prompter.positionAnim(), MT::anim(MT::prompterFollow));

    rig.prompter.stop();
    rig.hear("six"); // delivered after the stop: ignored
    EXPECT_EQ(rig.prompter.position(), 5);
    EXPECT_FALSE(rig.feed.has("prompter"));
}

TEST(Prompter, NudgeMovesByLinesStopsAtBothEndsAndMovesTheSearchWindow)
{
    PrompterRig rig;
    rig.text(kTwelve);
    rig.prompter.start();
    ASSERT_TRUE(rig.prompter.listening());
    rig.prompter.nudge(-1);
    EXPECT_EQ(rig.prompter.position(), 0);
    rig.prompter.nudge(+1);
    EXPECT_EQ(rig.prompter.position(), 5);
    rig.hear("alpha"); // behind the place now: found nowhere in the window
    EXPECT_EQ(rig.prompter.position(), 5);
    rig.hear("alpha golfs");
    EXPECT_EQ(rig.prompter.position(), 7);
    rig.prompter.nudge(+1);
    rig.prompter.nudge(+1);
    EXPECT_EQ(rig.prompter.position(), 10) << "the last line's first word";
    rig.hear("alpha golfs kilos limas");
    EXPECT_EQ(rig.prompter.position(), 12);
    rig.prompter.nudge(+1); // past the last word is on the last line
    EXPECT_EQ(rig.prompter.position(), 10);
    rig.prompter.nudge(-5);
    EXPECT_EQ(rig.prompter.position(), 0);
    rig.hear("alpha golfs kilos limas bravo"); // said before, matched again
    EXPECT_EQ(rig.prompter.position(), 2);
    if (!MT::reduceMotion()) {
        EXPECT_EQ(rig.prompter.positionAnim(), MT::anim(MT::prompterFollow));
    }

    rig.prompter.stop();
    rig.prompter.nudge(+1);
    EXPECT_EQ(rig.prompter.position(), 5) << "the hand works without the voice";
    EXPECT_EQ(rig.prompter.positionAnim(),
              MT::reduceMotion() ? std::nullopt : std::optional(MT::anim(MT::prompterNudge)));
}

TEST(Prompter, EachWayTheVoiceCannotBeFollowedHasItsSentence)
{
    struct Case
    {
        const char* name;
        std::function<void(PrompterRig&)> setUp;
        std::function<void(PrompterRig&)> answer; // the user's answers, after start
        std::optional<QString> problem;
    };
    const auto no = [](std::function<void(bool)>& q) { q(false); };
    const Case cases[] = {
        {"microphone_denied",
         [](PrompterRig& r) { r.mic = AccessStatus::denied; },
         {},
         Prompter::kMicrophone},
        {"microphone_restricted",
         [](PrompterRig& r) { r.mic = AccessStatus::restricted; },
         {},
         Prompter::kMicrophone},
        {"microphone_refused", [](PrompterRig& r) { r.mic = AccessStatus::notDetermined; },
         [no](PrompterRig& r) { no(r.micAnswer); }, Prompter::kMicrophone},
        {"speech_denied",
         [](PrompterRig& r) { r.speech = AccessStatus::denied; },
         {},
         Prompter::kSpeech},
        {"speech_refused",
         [](PrompterRig& r) {
             r.mic = AccessStatus::notDetermined;
             r.speech = AccessStatus::notDetermined;
         },
         [no](PrompterRig& r) {
             r.micAnswer(true);
             no(r.speechAnswer);
         },
         Prompter::kSpeech},
        {"both_granted_late",
         [](PrompterRig& r) {
             r.mic = AccessStatus::notDetermined;
             r.speech = AccessStatus::notDetermined;
         },
         [](PrompterRig& r) {
             r.micAnswer(true);
             r.speechAnswer(true);
         },
         std::nullopt},
        {"no_french_recogniser",
         [](PrompterRig& r) { r.guess = [](const QString&) { return "fr"; }; },
         {},
         "This computer can't follow French on its own — use ‹ › to move"},
        {"no_arabic_recogniser",
         [](PrompterRig& r) {
             r.preferred = [] { return "ar"; };
             r.guess = {};
         },
         {},
         "This computer can't follow Arabic on its own — use ‹ › to move"},
        {"microphone_did_not_start",
         [](PrompterRig& r) { r.audio.info.defaultSource.clear(); },
         {},
         Prompter::kNoMicrophone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrompterRig rig;
        rig.text("hello there");
        c.setUp(rig);
        rig.prompter.start();
        if (c.answer)
            c.answer(rig);
        EXPECT_EQ(rig.prompter.problem(), c.problem);
        EXPECT_EQ(rig.prompter.listening(), !c.problem);
        EXPECT_EQ(rig.feed.has("prompter"), !c.problem);
        EXPECT_EQ(rig.panels, 1) << "the panel stays up with the sentence";
        if (c.problem && rig.log->count() > 0) {
            EXPECT_TRUE(rig.log->last()->cancelled()) << "no transcriber is left running";
        }
    }
}

TEST(Prompter, ARecogniserThatGivesUpClosesTheMicrophoneBeforeThePanelSaysSo)
{
    PrompterRig rig;
    rig.text("hello there");
    rig.prompter.start();
    ASSERT_TRUE(rig.prompter.listening());
    bool sinkAtProblem = true;
    bool listeningAtProblem = true;
    QObject::connect(&rig.prompter, &Prompter::problemChanged, &rig.prompter, [&] {
        sinkAtProblem = rig.feed.has("prompter");
        listeningAtProblem = rig.prompter.listening();
    });
    for (int failure = 1; failure <= 6; ++failure) {
        rig.now += 1;
        rig.log->last()->say("", true, true);
        if (failure < 6) {
            ASSERT_EQ(rig.restarts.size(), std::size_t(failure));
            rig.now += 10;
            rig.restarts.back()();
        }
    }
    ASSERT_TRUE(waitFor([&] { return rig.prompter.problem().has_value(); }));
    EXPECT_EQ(rig.prompter.problem(), Prompter::kGaveUp);
    EXPECT_FALSE(sinkAtProblem);
    EXPECT_FALSE(listeningAtProblem);
    rig.audio.settle();
    EXPECT_TRUE(rig.audio.streams().empty()) << "the microphone is closed";
}

TEST(Prompter, TheToolBringsThePanelBackWhileListeningAndOpensTheEditorForABlankText)
{
    PrompterRig rig;
    rig.text(" \n\t ");
    rig.prompter.toolTapped();
    EXPECT_EQ(rig.editors, 1);
    EXPECT_EQ(rig.panels, 0);
    EXPECT_FALSE(rig.prompter.listening());
    EXPECT_TRUE(rig.languages.isEmpty());

    rig.text(kTwelve);
    rig.prompter.toolTapped();
    ASSERT_TRUE(rig.prompter.listening());
    rig.hear("alpha bravo");
    rig.prompter.toolTapped();
    EXPECT_EQ(rig.panels, 2);
    EXPECT_EQ(rig.prompter.position(), 2) << "nothing started again";
    EXPECT_EQ(rig.languages.size(), 1);

    // the text cleared and ↻ pressed on the panel: the editor opens, the panel stays
    rig.text(QString());
    rig.prompter.start();
    EXPECT_EQ(rig.editors, 2);
    EXPECT_FALSE(rig.prompter.listening());
    EXPECT_TRUE(rig.prompter.script().shown.isEmpty());
}

TEST(Prompter, TheLanguageComesFromTheTextElseFromTheUsersLanguages)
{
    struct Case
    {
        const char* name;
        QString text;
        QString language;
    };
    const Case cases[] = {
        {"french",
         "Bonjour à tous et bienvenue à la première réunion de l'équipe. Nous allons parler "
         "ensemble du projet, des ventes de la semaine et des rendez-vous avec les clients.",
         "fr"},
        {"arabic",
         "مرحبا بكم جميعا في الاجتماع الأول لفريق التطوير. سنتحدث اليوم عن المشروع وعن "
         "المبيعات هذا الأسبوع وعن مواعيد العملاء.",
         "ar"},
        {"english",
         "Good morning everyone, and welcome to the first meeting of the development team. "
         "Today we will talk about the project, the sales of the week and our clients.",
         "en"},
        {"cannot_place", "1234 5678 90", "ar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrompterRig rig(true);
        rig.engines = {"en-US", "fr-FR", "ar-SA"};
        rig.preferred = [] { return AskRules::language({"ar-LB", "en-GB"}); };
        rig.text(c.text);
        rig.prompter.start();
        EXPECT_EQ(rig.languages, QStringList{c.language});
        EXPECT_TRUE(rig.prompter.listening());
    }
}

// The widget at two pixels a point over `ground`, kept under `name`.
QImage render(QWidget& widget, const QString& name, const QColor& ground = Qt::black)
{
    const QImage image = paintAt2(widget, ground);
    EXPECT_TRUE(keepRender(image, name));
    return image;
}

// The brightest red level inside `box` (points) of a render at scale 2.
int brightest(const QImage& image, const QRectF& box)
{
    int most = 0;
    const QRect px = QRectF(box.topLeft() * 2, box.size() * 2).toRect() & image.rect();
    for (int y = px.top(); y <= px.bottom(); ++y)
        for (int x = px.left(); x <= px.right(); ++x)
            most = std::max(most, qRed(image.pixel(x, y)));
    return most;
}

TEST(PrompterPictures, ThePanelDimsTheSaidWordsAndShowsAProblemInOrange)
{
    PrompterRig rig;
    rig.text(kTwelve);
    rig.prompter.start();
    rig.hear("alpha bravo");
    ASSERT_EQ(rig.prompter.position(), 2);
    PrompterView view(rig.prompter, {});
    EXPECT_EQ(view.status(), "Following your voice");
    const QImage mid = render(view, QStringLiteral("prompter-mid-script"));
    // the first line's words, as the view lays them out
    const QFontMetricsF fm(Font::ui(21, Font::Weight::semibold));
    const double said = fm.horizontalAdvance(QStringLiteral("alpha "));
    const double top = 12;
    const QRectF first(22, top, said - 4, fm.height());
    const double from = 22 + fm.horizontalAdvance(QStringLiteral("alpha bravo charl "));
    const QRectF unsaid(from, top, fm.horizontalAdvance(QStringLiteral("delta")), fm.height());
    EXPECT_LT(brightest(mid, first), 160) << "a said word is dimmed";
    EXPECT_GT(brightest(mid, unsaid), 220) << "an unsaid word is white";

    rig.prompter.stop();
    rig.mic = AccessStatus::denied;
    rig.prompter.start();
    ASSERT_EQ(rig.prompter.problem(), Prompter::kMicrophone);
    EXPECT_EQ(view.status(), Prompter::kMicrophone);
    const QImage problem = render(view, QStringLiteral("prompter-problem"));
    const QRect row(0, (158 - 12 - 18) * 2, problem.width(), 18 * 2);
    EXPECT_GT(countNear(problem, QColor(255, 159, 10), row, 40), 20) << "the sentence is orange";
    ASSERT_EQ(view.buttons().size(), 5);
    view.buttons().at(1)->click(); // ›
    EXPECT_EQ(rig.prompter.position(), 5) << "the hand still works under a problem";
}

TEST(PrompterPictures, TheEditorCountsWordsAndStartsOnlyWithText)
{
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    settings->set(Prompter::kKey, QStringLiteral("Good morning, everyone —"));
    int starts = 0;
    PrompterEditorView view(*settings, [&starts] { ++starts; });
    view.resize(520, 420);
    view.setAttribute(Qt::WA_DontShowOnScreen); // laid out as a window would be
    view.show();
    EXPECT_EQ(view.count()->text(), "4 words");
    EXPECT_TRUE(view.startButton()->isEnabled());
    render(view, QStringLiteral("prompter-editor"), view.palette().color(QPalette::Window));
    view.startButton()->click();
    EXPECT_EQ(starts, 1);

    view.editor()->setPlainText(QStringLiteral("  \n "));
    EXPECT_FALSE(view.startButton()->isEnabled());
    EXPECT_EQ(settings->string(Prompter::kKey), "  \n ") << "the text is stored as typed";
    settings->set(Prompter::kKey, QStringLiteral("one two"));
    view.reload();
    EXPECT_EQ(view.editor()->toPlainText(), "one two");
    EXPECT_EQ(view.count()->text(), "2 words");
}

TEST(PrompterPanel, HidesWhileOthersSeeTheScreenAndNotForACallOrTheCamera)
{
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    VeilCenter veil(*settings);
    PrompterPanel::shared().links().veil = &veil;
    PrompterPanel::shared().show();
    QWidget* panel = PrompterPanel::shared().panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    struct Case
    {
        const char* name;
        VeilReason reason;
        bool hides;
    };
    const Case cases[] = {
        {"recorder", VeilReason::recorder("obs"), true},
        {"mirroring", VeilReason::mirroring(), true},
        {"screen_watcher", VeilReason::screenWatcher(), true},
        {"meeting_mic", VeilReason::meetingMic("zoom"), false},
        {"camera", VeilReason::camera(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        veil.external("test", {c.reason});
        EXPECT_EQ(panel->isVisible(), !c.hides);
        veil.external("test", {});
        EXPECT_TRUE(panel->isVisible()) << "back once nobody sees the screen";
    }
    // shown while recording: held back until the recording ends
    PrompterPanel::shared().orderOut();
    veil.external("test", {VeilReason::recorder("obs")});
    PrompterPanel::shared().show();
    EXPECT_FALSE(panel->isVisible());
    veil.external("test", {});
    EXPECT_TRUE(panel->isVisible());
    // closed by its ×: a share ending does not bring it back
    PrompterPanel::shared().orderOut();
    PrompterPanel::shared().shareChanged();
    EXPECT_FALSE(panel->isVisible());
    PrompterPanel::shared().links() = {};
}

TEST(PrompterPanel, SitsCentredSixPointsUnderTheTopBar)
{
    EXPECT_EQ(PrompterPanel::shared().origin(QRect(0, 0, 1512, 982), QRect(0, 24, 1512, 958)),
              QPoint(476, 30));
    EXPECT_EQ(
        PrompterPanel::shared().origin(QRect(1920, 0, 1920, 1080), QRect(1920, 0, 1920, 1080)),
        QPoint(2600, 6));
}

} // namespace
