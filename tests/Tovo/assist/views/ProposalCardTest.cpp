// The proposal card offscreen: each state rendered into PNG files beside the
// test binary (renders/), and what the user can see and press in it.
#include "Tovo/PostRig.h"
#include "Tovo/assist/ProposalModel.h"
#include "Tovo/assist/views/ProposalCardView.h"
#include "privacy/VeilCenter.h"
#include "privacy/views/VeilGate.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;
using Phase = ProposalModel::Phase;

const char* const kProposalCardExpense =
    R"({"verb":"expense","fields":{"projectId":"P1","scope":"C10",
  "amount":"0","date":"2026-12-01"},
  "choices":{"projects":[{"id":"P1","name":"Palm Court"}],
             "scopes":[{"code":"C10","name":"Concrete"},{"code":"C20","name":"Steel"}],
             "subs":[{"id":"S1","name":"Rebar"}]},
  "warnings":["The payee was not in what you said"],
  "provenance":{"payee":"blanked"}})";

struct Card
{
    PostRig rig;
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    VeilCenter veil{*settings};
    std::unique_ptr<ProposalModel> model;
    std::unique_ptr<ProposalCardView> view;
    QList<QUrl> opened;

    explicit Card(const char* proposal, bool fromScreen = false)
    {
        model = std::make_unique<ProposalModel>(Json::parse(proposal), fromScreen, rig.hub.get());
        view = std::make_unique<ProposalCardView>(
            *model, ProposalCardView::Services{
                        .veil = &veil,
                        .webURL = [](const QString& path) -> std::optional<QUrl> {
                            return QUrl(QStringLiteral("http://127.0.0.1:4545/") + path);
                        },
                        .open = [this](const QUrl& url) { opened << url; }});
        view->resize(420, view->sizeHint().height());
    }

    QStringList texts() const
    {
        QStringList out;
        for (const QLabel* label : view->findChildren<QLabel*>())
            if (label->isVisibleTo(view.get()) && !label->text().isEmpty())
                out << label->text();
        return out;
    }
    QPushButton* button(const QString& text) const
    {
        for (QPushButton* b : view->findChildren<QPushButton*>())
            if (b->text() == text && b->isVisibleTo(view.get()))
                return b;
        return nullptr;
    }
    void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Saved at scale 2 on a dark ground; true when the card drew something.
    bool render(const QString& name)
    {
        settle();
        view->resize(420, view->sizeHint().height());
        QImage image(view->size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(28, 28, 30));
        QPainter painter(&image);
        painter.scale(2, 2);
        view->render(&painter, {}, {}, QWidget::DrawChildren | QWidget::DrawWindowBackground);
        painter.end();
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/renders");
        QDir().mkpath(folder);
        EXPECT_TRUE(image.save(folder + QStringLiteral("/proposal-") + name + ".png"));
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != QColor(28, 28, 30).rgb())
                    return true;
        return false;
    }
};

TEST(ProposalCard, ExpenseMissingAnAmount)
{
    Card card(kProposalCardExpense, true);
    EXPECT_TRUE(card.render("expense-missing"));
    const QStringList texts = card.texts();
    EXPECT_TRUE(texts.contains("New expense"));
    EXPECT_TRUE(texts.contains("suggested from screen text"));
    EXPECT_TRUE(texts.contains("The payee was not in what you said"));
    EXPECT_TRUE(texts.contains("Not in what you said: type it yourself"));
    EXPECT_TRUE(texts.contains("Missing: Amount"));
    ASSERT_TRUE(card.button("Write"));
    EXPECT_FALSE(card.button("Write")->isEnabled());

    // typing an amount above zero clears the note and frees Write
    QLineEdit* amount = nullptr;
    for (QLineEdit* edit : card.view->findChildren<QLineEdit*>())
        if (edit->placeholderText() == "USD")
            amount = edit;
    ASSERT_TRUE(amount);
    amount->selectAll();
    QTest::keyClicks(amount, "250");
    EXPECT_EQ(card.model->fields().value("amount"), "250");
    EXPECT_FALSE(card.texts().contains("Missing: Amount"));
    EXPECT_TRUE(card.button("Write")->isEnabled());
}

TEST(ProposalCard, AnotherCostCodeEmptiesTheSubCategories)
{
    Card card(kProposalCardExpense);
    QComboBox* scope = nullptr;
    QComboBox* sub = nullptr;
    for (QComboBox* box : card.view->findChildren<QComboBox*>()) {
        if (box->findData("C10") >= 0)
            scope = box;
        if (box->findData("S1") >= 0)
            sub = box;
    }
    ASSERT_TRUE(scope && sub);
    EXPECT_EQ(scope->itemText(0), "—");
    EXPECT_EQ(scope->currentText(), "C10 · Concrete");
    EXPECT_EQ(sub->count(), 2);
    card.model->setFields(ProposalRules::setScope(card.model->fields(), "C20"));
    EXPECT_EQ(scope->currentText(), "C20 · Steel");
    EXPECT_EQ(sub->count(), 1); // only "—"
    card.model->setFields(ProposalRules::setScope(card.model->fields(), "C10"));
    EXPECT_EQ(sub->count(), 2);
}

TEST(ProposalCard, VeiledShowsOnlyTheGate)
{
    Card card(kProposalCardExpense);
    card.veil.setManual(true);
    EXPECT_TRUE(card.render("veiled"));
    ASSERT_EQ(card.view->findChildren<VeilGate*>().size(), 1);
    EXPECT_TRUE(card.view->findChildren<VeilGate*>().front()->showsNotice());
    EXPECT_TRUE(card.view->findChildren<QComboBox*>().isEmpty());
}

TEST(ProposalCard, CodeWrittenAndPending)
{
    Card card(R"({"verb":"client","fields":{"name":"Nadia Kerr"}})");
    card.rig.answer("POST /api/_propose/apply", 401, R"({"stepup":true})");
    card.button("Write")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return card.model->phase() == Phase::needCode(); }, 5000));
    EXPECT_TRUE(card.render("code"));
    QLineEdit* code = nullptr;
    for (QLineEdit* edit : card.view->findChildren<QLineEdit*>())
        if (edit->placeholderText() == "Six-digit code")
            code = edit;
    ASSERT_TRUE(code);
    EXPECT_FALSE(card.button("Write"));

    // a wrong code: the sentence, Write live again, the code kept as typed
    card.rig.answer("POST /api/_notch/stepup", 401, R"({"stepup":true})");
    QTest::keyClicks(code, "123 456");
    QTest::keyClick(code, Qt::Key_Return);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return card.model->phase().kind == Phase::Kind::failed; }, 5000));
    EXPECT_EQ(card.model->phase().text, "Wrong code — try again");
    EXPECT_EQ(card.model->code(), "123 456");
    card.settle();
    ASSERT_TRUE(card.button("Write"));
    EXPECT_TRUE(card.button("Write")->isEnabled());

    // an accepted code writes at once
    card.model->setPhase(Phase::needCode());
    card.rig.answer("POST /api/_notch/stepup", 200, R"({"ok":true})");
    card.rig.answer("POST /api/_propose/apply", 200, R"({"id":"B7"})");
    card.view->confirm();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return card.model->phase() == Phase::written("Written"); }, 5000));
    EXPECT_EQ(card.model->code(), "");
    EXPECT_TRUE(card.render("written"));
    EXPECT_TRUE(card.texts().contains("Written"));
    EXPECT_FALSE(card.button("Write"));
    card.button("Open TOVO")->click();
    EXPECT_EQ(card.opened, QList<QUrl>{QUrl("http://127.0.0.1:4545/#dashboard")});

    card.model->setPhase(Phase::pending());
    EXPECT_TRUE(card.render("pending"));
    EXPECT_TRUE(card.texts().contains("Waiting for approval in TOVO"));
    EXPECT_FALSE(card.button("Write"));
    EXPECT_FALSE(card.button("Open TOVO"));
}

TEST(ProposalCard, ControlReturnWritesOnlyWhenWriteIsLive)
{
    Card card(R"({"verb":"task","fields":{"title":"Call the notary"}})");
    card.rig.answer("POST /api/_propose/apply", 200, R"({"already":true})");
    card.view->show();
    card.view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(card.view.get()));
    QTest::keyClick(card.view.get(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return card.model->phase() == Phase::written("Already in TOVO"); }, 5000));
    EXPECT_EQ(card.rig.recorder->sent().size(), 1);
    QTest::keyClick(card.view.get(), Qt::Key_Return, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(card.rig.recorder->sent().size(), 1);
}

TEST(ProposalCard, LinksAndSharing)
{
    Card noLink(R"({"verb":"open"})");
    EXPECT_TRUE(noLink.render("open-without-link"));
    ASSERT_TRUE(noLink.button("Open in TOVO"));
    EXPECT_FALSE(noLink.button("Open in TOVO")->isEnabled());

    Card open(R"({"verb":"open","open":"#units/4"})");
    open.veil.external("test", {VeilReason::camera()});
    open.button("Open in TOVO")->click();
    EXPECT_TRUE(open.opened.isEmpty()); // shared: nothing opens
    open.veil.external("test", {});
    open.button("Open in TOVO")->click();
    EXPECT_EQ(open.opened, QList<QUrl>{QUrl("http://127.0.0.1:4545/#units/4")});

    Card remind(R"({"verb":"remind","remind":{"clientId":"B1"}})");
    remind.button("Open the reminders in TOVO")->click();
    EXPECT_EQ(remind.opened, QList<QUrl>{QUrl("http://127.0.0.1:4545/#relances")});

    Card refused(
        R"({"verb":"client","fields":{"name":"N"},"refused":true,"warnings":["Duplicate"]})");
    EXPECT_TRUE(refused.texts().contains("Duplicate"));
    EXPECT_TRUE(refused.button("Open TOVO"));
    EXPECT_FALSE(refused.button("Write"));
}

} // namespace
