#include "Tovo/ask/views/AskView.h"

#include "Tovo/PostRig.h"
#include "Tovo/ask/AskBar.h"
#include "Tovo/ask/AskModel.h"
#include "Tovo/ask/Dictation.h"
#include "platform/audio/AudioInput.h"
#include "platform/modules/SpeechRecognizer.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Kind = AskModel::Phase::Kind;

struct ViewRig : PostRig
{
    Dictation dictation{{.micMuted = [] { return false; },
                         .input = [] { return nullptr; },
                         .recognizer = [](const QString&) { return nullptr; }}};
    AskModel model{{.hub = hub.get(), .languages = [] { return QStringList{"en"}; }}};
    AskView view{model, {.dictation = &dictation}};

    ViewRig()
    {
        hub->setFeatures({"ask"});
        view.resize(AskBar::width, 118);
    }

    void ask(const QString& question)
    {
        model.setQuestion(question);
        model.send();
        EXPECT_TRUE(QTest::qWaitFor([&] { return model.phase().kind != Kind::asking; }, 10000));
        view.resize(AskBar::width, AskBar::height(model));
    }

    // The bar as the panel shows it, saved when ASK_SHOTS names a folder.
    QImage shot(const QString& name)
    {
        QImage image(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        view.render(&image);
        const QString dir = qEnvironmentVariable("ASK_SHOTS");
        if (!dir.isEmpty() && QDir().mkpath(dir))
            image.save(QDir(dir).filePath(name + ".png"));
        return image;
    }
};

TEST(AskView, ReturnSendsAndAFailureKeepsTheQuestion)
{
    ViewRig rig;
    rig.answer("POST /api/_notch/ask", 500, R"({"error":"Server busy"})");
    rig.view.show();
    QTest::keyClicks(rig.view.questionField(), "Who is late?");
    EXPECT_EQ(rig.model.question(), "Who is late?");
    QTest::keyClick(rig.view.questionField(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.model.phase().kind == Kind::failed; }, 10000));
    EXPECT_EQ(rig.hub->client().built(), QStringList{"POST /api/_notch/ask"});
    EXPECT_EQ(rig.view.questionField()->toPlainText(), "Who is late?");
    int orange = 0;
    for (const QLabel* label : rig.view.findChildren<QLabel*>())
        orange += label->isVisibleTo(&rig.view) && label->styleSheet().contains("#ff9f0a");
    EXPECT_EQ(orange, 1);
}

TEST(AskView, TheCodeButtonWantsSixDigits)
{
    ViewRig rig;
    rig.answer("POST /api/_notch/ask", 401, R"({"stepup":true})");
    rig.ask("Pay the supplier?");
    ASSERT_TRUE(rig.model.needCode());
    rig.view.show();
    QPushButton* confirm = nullptr;
    for (QPushButton* b : rig.view.findChildren<QPushButton*>())
        if (b->text() == "Confirm and ask")
            confirm = b;
    ASSERT_TRUE(confirm);
    const struct
    {
        const char* typed;
        bool live;
    } cases[] = {{"12345", false},
                 {"12 3 45", false},
                 {"12 34 56", true},
                 {"123456", true},
                 {"12a456", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        rig.view.codeField()->clear();
        QTest::keyClicks(rig.view.codeField(), c.typed);
        EXPECT_EQ(confirm->isEnabled(), c.live);
    }
}

TEST(AskView, TheAnswerIsSelectableAndItsLinksLeadNowhere)
{
    ViewRig rig;
    rig.answer("POST /api/_notch/ask", 200,
               R"j({"reponse":"**Nadia** is late, see [the unit](https://x.test)"})j");
    rig.ask("Who is late?");
    QLabel* answer = rig.view.answerLabel();
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->openExternalLinks());
    EXPECT_FALSE(answer->text().contains("<a"));
    EXPECT_FALSE(answer->textInteractionFlags() & Qt::LinksAccessibleByMouse);
    EXPECT_TRUE(answer->textInteractionFlags() & Qt::TextSelectableByMouse);
}

TEST(AskView, Shots)
{
    ViewRig idle;
    idle.view.resize(AskBar::width, AskBar::height(idle.model));
    const QImage a = idle.shot("ask-idle");

    ViewRig refused;
    refused.hub->setSession(std::nullopt);
    refused.ask("Who is late?");
    const QImage b = refused.shot("ask-refused");

    ViewRig code;
    code.answer("POST /api/_notch/ask", 401, R"({"stepup":true})");
    code.ask("Pay Fauxbat Concrete 1,200?");
    const QImage c = code.shot("ask-code");

    ViewRig answered;
    answered.answer("POST /api/_notch/ask", 200,
                    R"({"reponse":"**Two** buyers are late:\n- Nadia, *3 days*\n- Omar, `PLT-04`",)"
                    R"("cut":true,"proposal":{"verb":"task","fields":{"title":"Call Nadia"}}})");
    answered.ask("Who is late?");
    const QImage d = answered.shot("ask-answer");

    EXPECT_EQ(a.height(), 2 * 118);
    EXPECT_EQ(b.height(), 2 * (118 + 40));
    EXPECT_EQ(c.height(), 2 * (118 + 110));
    EXPECT_EQ(d.height(), 2 * 520);
    // the card is drawn: its corner is clear, its middle black
    EXPECT_EQ(qAlpha(a.pixel(0, 0)), 0);
    EXPECT_EQ(a.pixelColor(a.width() / 2, a.height() - 8).alpha(), 255);
    EXPECT_NE(b, a.copy(0, 0, b.width(), b.height()));
}

} // namespace
