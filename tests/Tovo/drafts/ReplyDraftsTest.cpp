// The reply drafts: the language rules, the load over the recording
// transport, typing and copying, and the panel rendered offscreen into PNG
// files beside the test binary (renders/tovo/).
#include "TestPrint.h"
#include "Tovo/PostRig.h"
#include "Tovo/drafts/ReplyDraftsModel.h"
#include "Tovo/drafts/ReplyLanguage.h"
#include "Tovo/drafts/views/ReplyDraftsView.h"
#include "base/Log.h"
#include "privacy/VeilCenter.h"
#include "privacy/views/VeilGate.h"
#include "support/LogLines.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPromise>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;
using DraftKind = ReplyDraftsModel::Phase::Kind;

TEST(ReplyLanguage, Arabizi)
{
    struct Case
    {
        const char* name;
        const char* text;
        bool want;
    };
    const Case cases[] = {
        {"two_listed_words", "yalla ktir", true},
        {"two_words_with_digits", "ana 3ayez el sho2a", true},
        {"listed_word_and_digit_word", "Kifak, el se3er?", true},
        {"one_listed_word_is_not_enough", "yalla let's go to the site", false},
        {"ordinals_never_count", "the 2nd and 3rd floors", false},
        {"digits_alone_never_count", "call 555 or 777 now", false},
        {"short_digit_words_do_not_count", "a2 b3 c5", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReplyLanguage::isArabizi(QString::fromUtf8(c.text)), c.want);
    }
}

TEST(ReplyLanguage, Registers)
{
    using ReplyLanguage::registers;
    const QStringList arEn = {"ar", "en"};
    EXPECT_EQ(registers(QStringLiteral("هل الشقة متاحة؟"), QStringLiteral("fr")), arEn);
    EXPECT_EQ(registers(QStringLiteral("yalla habibi"), QStringLiteral("en")), arEn);
    EXPECT_EQ(registers(QStringLiteral("Bonjour, toujours dispo ?"), QStringLiteral("fr")),
              QStringList({"fr", "en"}));
    EXPECT_EQ(registers(QStringLiteral("Is it still there?"), QStringLiteral("en")),
              QStringList({"en"}));
    EXPECT_EQ(registers(QString(), std::nullopt), QStringList({"en"}));
}

// The model over a signed-in hub with the recording transport; the source's
// language is what the test says it is.
struct DraftsRig
{
    explicit DraftsRig(QStringList features = {"replyDraft"})
    {
        post.hub->setFeatures(features);
        model = std::make_unique<ReplyDraftsModel>(ReplyDraftsModel::Services{
            .hub = post.hub.get(),
            .detect = [this](const QString&) { return detected; },
            .post =
                [this](const Json& body) {
                    if (!hold)
                        return TovoPost::json(*post.hub, "/api/_notch/reply-draft", body, 60);
                    held = std::make_shared<QPromise<TovoPost::Out>>();
                    held->start();
                    return held->future();
                },
            .insert =
                [this](const QString& text, const Grab::Target&, bool usable) {
                    typed << text;
                    typedUsable << usable;
                    return refusal;
                },
            .copy = [this](const QString& text) { copied = text; },
        });
        model->onInserted = [this] { ++closes; };
    }

    // Answers the next load with `body`, loads, and waits for the phase.
    void load(const char* body, int status = 200)
    {
        post.answer("POST /api/_notch/reply-draft", status, body);
        model->load();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return model->phase().kind != DraftKind::loading; }, 5000));
    }

    PostRig post;
    bool hold = false; // the next posts wait for the test
    std::shared_ptr<QPromise<TovoPost::Out>> held;
    std::optional<QString> detected;
    std::optional<QString> refusal;
    QStringList typed;
    QList<bool> typedUsable;
    QString copied;
    int closes = 0;
    std::unique_ptr<ReplyDraftsModel> model;
};

const char* kFrench = R"({"understood":"Wants to visit on Saturday",
  "drafts":{"fr":{"formal":{"text":"Bonjour, samedi 10 h vous convient ?"},
                  "quick":{"text":"Samedi 10 h ?","usable":false,"reason":"no slot known"}},
            "en":{"formal":{"text":"Hello, would Saturday 10 am suit you?","usable":"yes"}},
            "de":{"formal":{"text":"Hallo"}}},
  "discarded":[{"reason":"quoted a price"},{"why":"none"},"plain",{"reason":7}]})";

TEST(ReplyDrafts, BodyKeysInOrder)
{
    EXPECT_EQ(ReplyDraftsModel::body({"ar", "en"}, "ignored", QStringLiteral("wa-1"),
                                     QStringLiteral("c-9"))
                  .dump(),
              R"({"registers":["ar","en"],"waInId":"wa-1","clientId":"c-9"})");
    EXPECT_EQ(ReplyDraftsModel::body({"en"}, "Is it free?", std::nullopt, std::nullopt).dump(),
              R"({"registers":["en"],"text":"Is it free?"})");
}

TEST(ReplyDrafts, LoadFromAReply)
{
    DraftsRig rig;
    rig.detected = QStringLiteral("fr");
    rig.model->setSource(QStringLiteral("Bonjour, je peux visiter samedi ?"));
    rig.model->setWaInId(QStringLiteral("wa-7"));
    rig.model->setClientId(QStringLiteral("c-3"));
    rig.load(kFrench);

    EXPECT_EQ(rig.post.body().dump(),
              R"({"registers":["fr","en"],"waInId":"wa-7","clientId":"c-3"})");
    const ReplyDraftsModel& m = *rig.model;
    ASSERT_EQ(m.phase(), ReplyDraftsModel::Phase::ready());
    EXPECT_EQ(m.understood(), QStringLiteral("Wants to visit on Saturday"));
    // a language not asked for is kept but not offered
    EXPECT_TRUE(m.drafts().contains("de"));
    EXPECT_EQ(m.languages(), QStringList({"fr", "en"}));
    EXPECT_EQ(m.lang(), QStringLiteral("fr"));
    EXPECT_EQ(m.text(), QStringLiteral("Bonjour, samedi 10 h vous convient ?"));
    // a "usable" that is not a bool counts as usable; a discarded entry without reason is left out
    EXPECT_TRUE(m.drafts()["en"]["formal"].usable);
    EXPECT_FALSE(m.drafts()["fr"]["quick"].usable);
    EXPECT_EQ(m.discarded(), QStringList({"quoted a price"}));
}

TEST(ReplyDrafts, LoadFromASelection)
{
    DraftsRig rig;
    rig.model->setSource(QStringLiteral("yalla ktir helo"));
    rig.load(R"({"drafts":{"ar":{"quick":{"text":"أهلا"}}}})");
    EXPECT_EQ(rig.post.body().dump(), R"({"registers":["ar","en"],"text":"yalla ktir helo"})");
    // no draft in the first language for the kept register: an empty editor
    const ReplyDraftsModel& m = *rig.model;
    EXPECT_EQ(m.phase(), ReplyDraftsModel::Phase::ready());
    EXPECT_EQ(m.lang(), QStringLiteral("ar"));
    EXPECT_EQ(m.register_(), QStringLiteral("formal"));
    EXPECT_EQ(m.text(), QString());
    rig.model->chooseRegister(QStringLiteral("quick"));
    EXPECT_EQ(m.text(), QStringLiteral("أهلا"));
}

TEST(ReplyDrafts, Failures)
{
    struct Case
    {
        const char* name;
        QStringList features = {"replyDraft"};
        int status = 200;
        const char* body = "{}";
        QString want;
        bool sends = true;
    };
    const Case cases[] = {
        {.name = "no_feature_sends_nothing",
         .features = {"ask"},
         .want = ReplyDraftsModel::kNoFeature,
         .sends = false},
        {.name = "step_up",
         .status = 401,
         .body = R"({"stepup":true})",
         .want = ReplyDraftsModel::kStepUp},
        {.name = "no_draft",
         .body = R"({"drafts":{"en":{},"fr":7}})",
         .want = ReplyDraftsModel::kNoDraft},
        {.name = "refused",
         .status = 500,
         .body = R"({"error":"Model busy"})",
         .want = "Model busy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DraftsRig rig(c.features);
        rig.model->setSource(QStringLiteral("Is it still free?"));
        rig.load(c.body, c.status);
        EXPECT_EQ(rig.model->phase(), ReplyDraftsModel::Phase::failed(c.want));
        EXPECT_EQ(rig.post.recorder->sent().size(), c.sends ? 1 : 0);
    }
}

TEST(ReplyDrafts, AFailedLoadKeepsTheEarlierDrafts)
{
    DraftsRig rig;
    rig.detected = QStringLiteral("fr");
    rig.load(kFrench);
    rig.load(R"({"stepup":true})", 401);
    EXPECT_EQ(rig.model->phase(), ReplyDraftsModel::Phase::failed(ReplyDraftsModel::kStepUp));
    EXPECT_EQ(rig.model->languages(), QStringList({"fr", "en"}));
    EXPECT_FALSE(rig.model->text().isEmpty());
}

// The log counts what came back; the buyer's words and the drafts stay out of it.
TEST(ReplyDrafts, TheLogShowsSizesNeverText)
{
    ASSERT_TRUE(Log::on()) << "ctest runs this binary with BRISEL_LOG=1";
    DraftsRig rig;
    rig.detected = QStringLiteral("fr");
    rig.model->setSource(QStringLiteral("Bonjour, je peux visiter samedi ?"));
    const QStringList lines = linesPrinted("", [&] { rig.load(kFrench); });
    ASSERT_EQ(rig.model->phase(), ReplyDraftsModel::Phase::ready());
    EXPECT_TRUE(lines.contains(
        "[drafts] object(200) · 4 drafts in 3 languages, 91 characters · 1 discarded"))
        << lines.join('\n').toStdString();
    for (const char* words :
         {"visiter", "Wants to visit", "samedi", "Samedi", "Saturday", "Hallo", "quoted a price"}) {
        SCOPED_TRACE(words);
        EXPECT_FALSE(lines.join('\n').contains(QString::fromUtf8(words)));
    }
}

TEST(ReplyDrafts, AnAnswerToAnEarlierOpeningIsDropped)
{
    std::vector<std::shared_ptr<QPromise<TovoPost::Out>>> pending;
    PostRig post;
    post.hub->setFeatures({"replyDraft"});
    ReplyDraftsModel model(ReplyDraftsModel::Services{
        .hub = post.hub.get(),
        .detect = [](const QString&) { return std::nullopt; },
        .post =
            [&pending](const Json&) {
                auto promise = std::make_shared<QPromise<TovoPost::Out>>();
                promise->start();
                pending.push_back(promise);
                return promise->future();
            },
    });
    const auto answer = [](const char* text) {
        return TovoPost::Out(
            TovoPost::Object{Json{{"drafts", {{"en", {{"formal", {{"text", text}}}}}}}}, 200});
    };
    model.setSource(QStringLiteral("first buyer"));
    model.load();
    model.setSource(QStringLiteral("second buyer"));
    model.load();
    ASSERT_EQ(pending.size(), 2u);
    pending[1]->addResult(answer("to the second"));
    pending[1]->finish();
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.phase().kind == DraftKind::ready; }, 5000));
    pending[0]->addResult(answer("to the first"));
    pending[0]->finish();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(model.text(), QStringLiteral("to the second"));
}

TEST(ReplyDrafts, InsertAndCopy)
{
    DraftsRig rig;
    rig.detected = QStringLiteral("fr");
    rig.load(kFrench);
    ReplyDraftsModel& m = *rig.model;

    m.insert(); // opened from a reply: no target, nothing typed
    EXPECT_TRUE(rig.typed.isEmpty());

    m.setTarget(Grab::Target{.pid = 42, .bus = ":1.7", .path = "/a11y/1"});
    m.chooseRegister(QStringLiteral("quick")); // the unusable draft
    rig.refusal = QStringLiteral("A figure in this draft is not known to the server");
    m.insert();
    EXPECT_EQ(rig.typedUsable.value(0), false);
    EXPECT_EQ(m.note(), rig.refusal);
    EXPECT_EQ(rig.closes, 0);

    // edited, it is the user's own text
    m.setText(QStringLiteral("Samedi 11 h ?"));
    rig.refusal.reset();
    m.insert();
    EXPECT_EQ(rig.typed.value(1), QStringLiteral("Samedi 11 h ?"));
    EXPECT_EQ(rig.typedUsable.value(1), true);
    EXPECT_EQ(rig.closes, 1);

    m.copy();
    EXPECT_EQ(rig.copied, QStringLiteral("Samedi 11 h ?"));
    EXPECT_EQ(m.note(), ReplyDraftsModel::kCopied);
    m.chooseLang(QStringLiteral("en"));
    EXPECT_EQ(m.note(), std::nullopt);
    EXPECT_EQ(m.register_(), QStringLiteral("quick"));
    EXPECT_EQ(m.text(), QString()); // no quick draft in English
}

QImage renderDrafts(QWidget& widget, const char* name)
{
    widget.adjustSize();
    widget.resize(440, 420);
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(widget.palette().window().color());
    widget.render(&image);
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/renders/tovo");
    QDir().mkpath(dir);
    EXPECT_TRUE(image.save(dir + QStringLiteral("/reply-drafts-") + QLatin1String(name) + ".png"));
    return image;
}

TEST(ReplyDraftsView, Panel)
{
    DraftsRig rig;
    VeilCenter veil{*rig.post.settings};
    rig.detected = QStringLiteral("fr");
    ReplyDraftsModel& m = *rig.model;
    m.setSource(QStringLiteral("Bonjour, je peux visiter samedi ?"));
    ReplyDraftsView view(m, {.veil = &veil});

    // loading shows the message and the line only, even with earlier drafts
    rig.load(kFrench);
    rig.hold = true;
    m.load();
    ASSERT_EQ(m.phase(), ReplyDraftsModel::Phase::loading());
    EXPECT_FALSE(view.copyButton()->isVisibleTo(&view));
    EXPECT_FALSE(view.editor()->isVisibleTo(&view));
    renderDrafts(view, "loading");
    rig.held->addResult(TovoPost::Object{Json::parse(kFrench), 200});
    rig.held->finish();
    EXPECT_TRUE(QTest::qWaitFor([&] { return m.phase().kind == DraftKind::ready; }, 5000));

    ASSERT_EQ(view.languagePicker()->buttons().size(), 2);
    EXPECT_EQ(view.languagePicker()->button(0)->text(), QStringLiteral("Français"));
    EXPECT_TRUE(view.languagePicker()->button(0)->isChecked());
    EXPECT_EQ(view.editor()->toPlainText(), m.text());
    EXPECT_EQ(view.editor()->layoutDirection(), Qt::LeftToRight);
    EXPECT_TRUE(view.copyButton()->isEnabled());
    EXPECT_FALSE(view.insertButton()->isVisibleTo(&view)); // no target: no Insert
    renderDrafts(view, "ready-fr");

    // the editor writes the model
    view.editor()->setPlainText(QStringLiteral("Bonjour, samedi 11 h ?"));
    EXPECT_EQ(m.text(), QStringLiteral("Bonjour, samedi 11 h ?"));

    // veiled: the words hide, the buttons stay, Copy copies the hidden text
    veil.setManual(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.editor(); }, 2000));
    renderDrafts(view, "veiled");
    view.copyButton()->click();
    EXPECT_EQ(rig.copied, QStringLiteral("Bonjour, samedi 11 h ?"));
    veil.setManual(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.editor() != nullptr; }, 2000));
}

TEST(ReplyDraftsView, ArabicIsRightToLeft)
{
    DraftsRig rig;
    VeilCenter veil{*rig.post.settings};
    ReplyDraftsModel& m = *rig.model;
    m.setSource(QStringLiteral("مرحبا، هل الشقة ما زالت متاحة للبيع؟"));
    m.setTarget(Grab::Target{.pid = 42});
    ReplyDraftsView view(m, {.veil = &veil});
    rig.load(R"({"understood":"Asks if the flat is still for sale",
      "drafts":{"ar":{"formal":{"text":"نعم، الشقة ما زالت متاحة. هل تود زيارتها؟"}},
                "en":{"formal":{"text":"Yes, the flat is still available."}}},
      "discarded":[{"reason":"gave a price the server does not hold"}]})");
    EXPECT_EQ(view.languagePicker()->button(0)->text(), QStringLiteral("عربي"));
    EXPECT_EQ(view.editor()->layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(view.insertButton()->isVisibleTo(&view));
    renderDrafts(view, "ready-ar");
    // Control+Return types the draft, from within the editor too
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    view.editor()->setFocus();
    QTest::keyClick(view.editor(), Qt::Key_Return, Qt::ControlModifier);
    // the shortcut clicks the button the way a press shows it, a moment later
    EXPECT_TRUE(QTest::qWaitFor([&] { return !rig.typed.isEmpty(); }, 5000));
    EXPECT_EQ(rig.typed, QStringList({m.text()}));
    EXPECT_EQ(rig.closes, 1);
    view.languagePicker()->button(1)->click();
    EXPECT_EQ(m.lang(), QStringLiteral("en"));
    EXPECT_EQ(view.editor()->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(view.editor()->toPlainText(), QStringLiteral("Yes, the flat is still available."));
}

} // namespace
