#include "Tovo/ask/AskModel.h"

#include "Tovo/PostRig.h"
#include "Tovo/ask/AskBar.h"
#include "Tovo/ask/Dictation.h"
#include "base/Log.h"
#include "platform/audio/AudioInput.h"
#include "platform/modules/SpeechRecognizer.h"
#include "support/LogLines.h"
#include "ui/InputPanel.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;
using Kind = AskModel::Phase::Kind;

// A hub with a session and the "ask" feature over the recording transport.
struct AskRig : PostRig
{
    AskModel model;

    explicit AskRig(QStringList features = {"ask"})
        : model({.hub = hub.get(), .languages = [] {
                     return QStringList{"fr-CH", "en-US"};
                 }})
    {
        hub->setFeatures(features);
    }

    void ask(const QString& question)
    {
        model.setQuestion(question);
        model.send();
        settle();
    }

    // Waits for the post in flight to land (or the code check to end).
    void settle()
    {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return model.phase().kind != Kind::asking && !model.codeBusy(); }, 10000));
    }
};

TEST(AskModelSend, ABlankQuestionChangesNothing)
{
    AskRig rig;
    rig.model.setQuestion(" \n\t ");
    QSignalSpy changed(&rig.model, &AskModel::changed);
    rig.model.send();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(rig.model.phase(), AskModel::Phase::idle());
    EXPECT_TRUE(rig.hub->client().built().isEmpty());
}

TEST(AskModelSend, WithoutSessionOrFeatureNothingIsSent)
{
    struct Case
    {
        const char* name;
        bool session;
        QStringList features;
        QString want;
    };
    const Case cases[] = {
        {"signed_out", false, {"ask"}, TovoPost::kSignedOut},
        {"no_ask_feature", true, {"lens", "replies"}, AskModel::kNoAsk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AskRig rig(c.features);
        if (!c.session)
            rig.hub->setSession(std::nullopt);
        rig.ask("Who is late?");
        EXPECT_EQ(rig.model.phase(), AskModel::Phase::failed(c.want));
        EXPECT_EQ(rig.model.question(), "Who is late?");
        EXPECT_TRUE(rig.hub->client().built().isEmpty());
        EXPECT_TRUE(rig.recorder->sent().isEmpty());
    }
}

TEST(AskModelSend, MapsTheAnswer)
{
    struct Case
    {
        const char* name;
        const char* reply;
        bool withContext = false;
        QString answer;
        bool cut = false;
        bool ignored = false;
        bool proposal = false;
        bool fromScreen = false;
    };
    const Case cases[] = {
        {.name = "no_reponse_is_an_empty_answer", .reply = R"({"cut":true})", .cut = true},
        {.name = "wrong_types_count_as_missing",
         .reply = R"({"reponse":12,"cut":"yes","proposal":[1],"fromContexte":true})"},
        {.name = "context_not_echoed_is_ignored",
         .reply = R"({"reponse":"ok"})",
         .withContext = true,
         .answer = "ok",
         .ignored = true},
        {.name = "context_echo_of_wrong_type_is_ignored",
         .reply = R"({"reponse":"ok","contexteEchoed":"true"})",
         .withContext = true,
         .answer = "ok",
         .ignored = true},
        {.name = "context_echoed",
         .reply = R"({"reponse":"ok","contexteEchoed":true})",
         .withContext = true,
         .answer = "ok"},
        {.name = "no_context_is_never_ignored",
         .reply = R"({"reponse":"ok","contexteEchoed":false})",
         .answer = "ok"},
        {.name = "proposal_from_the_context",
         .reply = R"({"reponse":"Draft","proposal":{"verb":"task","fields":{"title":"Call"}},)"
                  R"("fromContexte":true})",
         .answer = "Draft",
         .proposal = true,
         .fromScreen = true},
        {.name = "proposal_without_flag_is_not_from_screen",
         .reply = R"({"reponse":"Draft","proposal":{"verb":"task"}})",
         .answer = "Draft",
         .proposal = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AskRig rig;
        rig.answer("POST /api/_notch/ask", 200, c.reply);
        if (c.withContext)
            rig.model.setContext(QStringLiteral("Unit 4B, 1,200 a month"));
        rig.ask("  What is due?  ");
        EXPECT_EQ(rig.model.phase(), AskModel::Phase::answered());
        EXPECT_EQ(rig.model.answer(), c.answer);
        EXPECT_EQ(rig.model.cut(), c.cut);
        EXPECT_EQ(rig.model.contextIgnored(), c.ignored);
        ASSERT_EQ(rig.model.proposal() != nullptr, c.proposal);
        if (c.proposal) {
            EXPECT_EQ(rig.model.proposal()->fromScreen(), c.fromScreen);
        }
        EXPECT_TRUE(rig.model.question().isEmpty());
        EXPECT_EQ(rig.body().value("question", ""), "What is due?");
        EXPECT_EQ(rig.body().contains("contexte"), c.withContext);
    }
}

TEST(AskModelSend, AFailureKeepsTheQuestion)
{
    AskRig rig;
    rig.answer("POST /api/_notch/ask", 429, R"({"error":"Too many questions"})");
    rig.ask("Who is late?");
    EXPECT_EQ(rig.model.phase(), AskModel::Phase::failed("Too many questions"));
    EXPECT_EQ(rig.model.question(), "Who is late?");
    EXPECT_TRUE(rig.model.history().isEmpty());
}

TEST(AskModelSend, TheNextQuestionCarriesTheFirstWithItsAnswer)
{
    AskRig rig;
    rig.answer("POST /api/_notch/ask", 200, R"({"reponse":"Nadia, 3 days"})");
    rig.ask("Who is late?");
    rig.ask("And before her?");
    ASSERT_EQ(rig.recorder->sent().size(), 2);
    const Json first = rig.body(0);
    const Json second = rig.body(1);
    std::vector<std::string> keys;
    for (const auto& item : first.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"question", "historique", "langue"}));
    EXPECT_EQ(first["langue"], "fr");
    EXPECT_EQ(first["historique"], Json::array());
    EXPECT_EQ(second["historique"],
              Json::parse(R"([{"role":"user","content":"Who is late?"},)"
                          R"({"role":"assistant","content":"Nadia, 3 days"}])"));
}

// The log tells how an answer went and how long it is, never what was asked or said.
TEST(AskModelSend, TheLogShowsTheAnswersSizeNeverItsText)
{
    ASSERT_TRUE(Log::on()) << "ctest runs this binary with BRISEL_LOG=1";
    AskRig rig;
    rig.answer("POST /api/_notch/ask", 200,
               R"({"reponse":"Quillfeather owes 1,200 for unit 4B",)"
               R"("proposal":{"verb":"task","fields":{"title":"Chase Quillfeather"}}})");
    const QStringList lines = linesPrinted("", [&] { rig.ask("Who is Zembrowski late with?"); });
    ASSERT_EQ(rig.model.phase(), AskModel::Phase::answered());
    EXPECT_TRUE(lines.contains("[ask] object(200) · 35 characters · proposal"))
        << lines.join('\n').toStdString();
    EXPECT_FALSE(lines.join('\n').contains("Quillfeather"));
    EXPECT_FALSE(lines.join('\n').contains("Zembrowski"));

    rig.answer("POST /api/_notch/ask", 429, R"({"error":"Too many questions"})");
    EXPECT_TRUE(linesPrinted("[ask]", [&] {
                    rig.ask("Who else?");
                }).contains("[ask] failed(Too many questions)"));
}

TEST(AskModelStepUp, TheCodeSendsTheWaitingQuestionAgain)
{
    AskRig rig;
    rig.answer("POST /api/_notch/ask", 401, R"({"stepup":true})");
    rig.ask("Pay the supplier?");
    EXPECT_TRUE(rig.model.needCode());
    EXPECT_EQ(rig.model.waiting(), QStringLiteral("Pay the supplier?"));
    EXPECT_TRUE(rig.model.question().isEmpty());
    EXPECT_EQ(rig.model.phase(), AskModel::Phase::idle());

    rig.answer("POST /api/_notch/stepup", 200, R"({"ok":true})");
    rig.answer("POST /api/_notch/ask", 200, R"({"reponse":"Done"})");
    rig.model.setCode("12 34 56");
    rig.model.confirmCode();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return rig.model.phase() == AskModel::Phase::answered(); }, 10000));
    EXPECT_FALSE(rig.model.needCode());
    EXPECT_FALSE(rig.model.waiting());
    EXPECT_EQ(
        rig.hub->client().built(),
        QStringList({"POST /api/_notch/ask", "POST /api/_notch/stepup", "POST /api/_notch/ask"}));
    EXPECT_EQ(rig.body(2).value("question", ""), "Pay the supplier?");
}

TEST(AskModelStepUp, ARefusedCodeKeepsTheQuestionWaiting)
{
    AskRig rig;
    rig.answer("POST /api/_notch/ask", 401, R"({"stepup":true})");
    rig.ask("Pay the supplier?");
    rig.answer("POST /api/_notch/stepup", 401, R"({"stepup":true})");
    rig.model.setCode("123456");
    rig.model.confirmCode();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.model.codeError().has_value(); }, 10000));
    EXPECT_EQ(rig.model.codeError(), TovoPost::kWrongCode);
    EXPECT_TRUE(rig.model.code().isEmpty());
    EXPECT_EQ(rig.model.waiting(), QStringLiteral("Pay the supplier?"));
}

// The bar over the rig's hub, a selection that counts its reads and a
// dictation that never opens a microphone.
struct BarRig : AskRig
{
    int reads = 0;
    QString selected = "Unit 4B";
    Dictation dictation{{.micMuted = [] { return false; },
                         .input = [] { return nullptr; },
                         .recognizer = [](const QString&) { return nullptr; }}};
    AskBar bar;

    BarRig()
        : bar({.model = {.hub = hub.get(), .languages = [] { return QStringList{"en"}; }},
               .selection =
                   [this] {
                       ++reads;
                       return Grab::Selection{selected, std::nullopt};
                   },
               .screen = [] { return QGuiApplication::primaryScreen(); },
               .dictation = &dictation})
    {}
};

TEST(AskBarToggle, TheShownModeClosesAndTheOtherReadsTheSelectionAgain)
{
    BarRig rig;
    rig.bar.toggle(AskModel::Mode::ask);
    ASSERT_TRUE(rig.bar.shown());
    EXPECT_EQ(rig.reads, 1);
    EXPECT_EQ(rig.bar.model().context(), QStringLiteral("Unit 4B"));
    EXPECT_TRUE(rig.bar.model().useContext());

    rig.selected = "Invoice 17";
    rig.bar.toggle(AskModel::Mode::capture);
    EXPECT_TRUE(rig.bar.shown());
    EXPECT_EQ(rig.reads, 2);
    EXPECT_EQ(rig.bar.model().mode(), AskModel::Mode::capture);
    EXPECT_EQ(rig.bar.model().context(), QStringLiteral("Invoice 17"));

    rig.bar.toggle(AskModel::Mode::capture);
    EXPECT_FALSE(rig.bar.shown());
    EXPECT_EQ(rig.reads, 2);
}

TEST(AskBarToggle, CloseForgetsTheWaitingQuestion)
{
    BarRig rig;
    rig.bar.toggle(AskModel::Mode::ask);
    rig.answer("POST /api/_notch/ask", 401, R"({"stepup":true})");
    rig.bar.model().setQuestion("Pay the supplier?");
    rig.bar.model().send();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.bar.model().needCode(); }, 10000));
    rig.bar.close();
    EXPECT_FALSE(rig.bar.model().needCode());
    EXPECT_FALSE(rig.bar.model().waiting());
    EXPECT_FALSE(rig.bar.shown());
}

TEST(AskBarToggle, AnAnswerAfterTheBarWasHiddenStillLands)
{
    BarRig rig;
    rig.answer("POST /api/_notch/ask", 200, R"({"reponse":"Nadia"})");
    rig.bar.toggle(AskModel::Mode::ask);
    EXPECT_EQ(rig.bar.panel()->height(), 118 + 32);
    rig.bar.model().setQuestion("Who is late?");
    rig.bar.model().send();
    rig.bar.close();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return rig.bar.model().phase() == AskModel::Phase::answered(); }, 10000));
    EXPECT_EQ(rig.bar.model().answer(), "Nadia");
    EXPECT_FALSE(rig.bar.shown());
    EXPECT_EQ(rig.bar.panel()->height(), 520);
    EXPECT_EQ(rig.bar.panel()->width(), AskBar::width);

    // a new opening clears the answer but keeps the history
    rig.bar.toggle(AskModel::Mode::ask);
    EXPECT_TRUE(rig.bar.model().answer().isEmpty());
    EXPECT_EQ(rig.bar.model().history().size(), 2);
}

} // namespace

namespace {

TEST(AskBarHeight, FollowsTheState)
{
    AskRig idle;
    EXPECT_EQ(AskBar::height(idle.model), 118);

    AskRig refused;
    refused.hub->setSession(std::nullopt);
    refused.model.setTalk(true);
    refused.ask("Who is late?");
    EXPECT_EQ(AskBar::height(refused.model), 216);

    AskRig code;
    code.model.setTalk(true);
    code.answer("POST /api/_notch/ask", 401, R"({"stepup":true})");
    code.ask("Who is late?");
    EXPECT_EQ(AskBar::height(code.model), 286);

    AskRig talkAnswer;
    talkAnswer.model.setTalk(true);
    talkAnswer.answer("POST /api/_notch/ask", 200, R"({"reponse":"Nadia"})");
    talkAnswer.ask("Who is late?");
    // in talk mode the text waits for showText
    EXPECT_EQ(AskBar::height(talkAnswer.model), 118 + 58);
    talkAnswer.model.setShowText(true);
    EXPECT_EQ(AskBar::height(talkAnswer.model), 520);
}

} // namespace
