// The transfer slip window offscreen: PNG files beside the test binary
// (renders/sales/) of its states, what each shows, the candidate choice and
// the hold button's rule; and the window's own show and choose.
#include "Tovo/sales/views/SlipView.h"

#include "TestPrint.h"
#include "Tovo/sales/SlipRig.h"
#include "Tovo/sales/SlipWindow.h"
#include "base/Defaults.h"
#include "privacy/VeilCenter.h"
#include "privacy/views/VeilGate.h"
#include "support/Render.h"
#include "ui/OmbryFront.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr double kSlipViewScale = 2;

void keepSlipRender(QWidget& widget, const char* name)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/renders/sales");
    QDir().mkpath(dir);
    EXPECT_TRUE(
        renderWidget(widget, kSlipViewScale).save(dir + u'/' + QLatin1String(name) + ".png"));
}

bool shown(QWidget* w, QWidget* in)
{
    return w && w->isVisibleTo(in);
}

// A small picture of a slip: the view shows it, the rig's reader reads its lines.
QByteArray slipPicture()
{
    QImage image(400, 240, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, 400, 40), QColor(20, 60, 140));
    painter.setPen(Qt::black);
    painter.drawText(QPointF(20, 90), QStringLiteral("Amount: USD 12,500.00"));
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

struct ViewRig : SlipRig
{
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    VeilCenter veil{*settings};
    std::unique_ptr<SlipView> view;

    ViewRig()
    {
        view = std::make_unique<SlipView>(*model, SlipView::Services{.veil = &veil});
        view->resize(640, 480);
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->show();
    }

    QUrl picture(const char* name, const QStringList& read)
    {
        lines[QString::fromLatin1(name)] = read;
        return file(QString::fromLatin1(name), slipPicture());
    }
};

const char* kTwoSales =
    R"({"candidates":[{"saleId":"s1","client":"Nadia Kerr","unit":"A3","project":"Cedar Court",)"
    R"("overdueRemaining":1500,"nextDue":{"date":"2026-11-01","remaining":2500},)"
    R"("warnings":[{"text":"Paid late twice"}]},)"
    R"({"saleId":"s2","client":"Sam Ode","unit":"B7","nextDue":{"date":"2026-12-01","remaining":12500}}]})";

TEST(SlipView, ReadingThenCandidatesPickedAndHeld)
{
    ViewRig r;
    r.post.answer("POST /api/_notch/slip/candidates", 200, kTwoSales);
    r.post.answer("POST /api/_notch/file", 200, R"({"url":"/vault/d1"})");
    r.post.answer("POST /api/_notch/slip/hold", 200, R"({"openLink":"#pay/s1"})");
    auto reading = std::make_shared<QPromise<QStringList>>();
    reading->start();
    r.held[QStringLiteral("slip.png")] = reading;
    const QFuture<void> load = r.model->load(r.picture("slip.png", {}));

    SlipView& v = *r.view;
    EXPECT_FALSE(v.preview().isNull());
    EXPECT_EQ(v.preview().size(), QSize(400, 240));
    ASSERT_TRUE(v.previewGate());
    EXPECT_TRUE(shown(v.readingRow(), &v));
    EXPECT_FALSE(shown(v.dateHint(), &v));
    EXPECT_FALSE(v.holdButton()->isEnabled());
    keepSlipRender(v, "slip-reading");

    reading->addResult(kDollarSlip);
    reading->finish();
    ASSERT_TRUE(r.wait(load));
    EXPECT_FALSE(shown(v.readingRow(), &v));
    EXPECT_EQ(v.amountValue()->text(), SlipView::amountLine(r.model->slip()));
    EXPECT_EQ(v.dateField()->text(), QStringLiteral("2026-04-13"));
    EXPECT_EQ(v.referenceField()->text(), QStringLiteral("FT26281ABC12"));
    EXPECT_EQ(v.payerValue()->text(), QStringLiteral("Nadia Kerr"));
    EXPECT_FALSE(shown(v.poundsNote(), &v));
    EXPECT_TRUE(v.holdButton()->isEnabled());
    EXPECT_TRUE(v.holdButton()->isDefault());
    ASSERT_EQ(v.candidateButtons().size(), 2);

    // a click picks, another moves the choice, a second click clears it
    v.candidateButtons().at(1)->click();
    EXPECT_EQ(r.model->picked(), QStringLiteral("s2"));
    v.candidateButtons().at(0)->click();
    EXPECT_EQ(r.model->picked(), QStringLiteral("s1"));
    v.candidateButtons().at(0)->click();
    EXPECT_EQ(r.model->picked(), std::nullopt);
    v.candidateButtons().at(0)->click();
    keepSlipRender(v, "slip-candidates");

    v.fileCheck()->click();
    EXPECT_FALSE(r.model->fileIt());
    v.fileCheck()->click();
    EXPECT_TRUE(r.model->fileIt());
    // the button as it stood while the hold was under way
    std::optional<std::pair<QString, bool>> whileHolding;
    QObject::connect(r.model.get(), &SlipModel::changed, v.holdButton(), [&] {
        if (r.model->phase() == SlipModel::Phase::holding())
            whileHolding = {v.holdButton()->text(), v.holdButton()->isEnabled()};
    });
    v.holdButton()->click();
    ASSERT_TRUE(until([&] { return r.model->phase().kind == SlipModel::Phase::Kind::held; }));
    EXPECT_EQ(whileHolding, std::pair(QStringLiteral("Setting aside…"), false));
    EXPECT_TRUE(shown(v.outcomeLine(), &v));
    EXPECT_EQ(v.outcomeLine()->text(), SlipModel::kHeldOpen);
    EXPECT_EQ(v.holdButton()->text(), QStringLiteral("Hold and open in TOVO"));
    EXPECT_TRUE(r.sent(KeshRoutes::file).has_value());
    keepSlipRender(v, "slip-held");
}

TEST(SlipView, VeiledPictureAndFields)
{
    ViewRig r;
    r.post.answer("POST /api/_notch/slip/candidates", 200, kTwoSales);
    ASSERT_TRUE(r.wait(r.model->load(r.picture("slip.png", kDollarSlip))));
    const qint64 decoded = r.view->preview().cacheKey();

    r.veil.setManual(true);
    SlipView& v = *r.view;
    ASSERT_TRUE(v.previewGate());
    EXPECT_TRUE(v.previewGate()->showsNotice());
    EXPECT_TRUE(v.fieldsGate()->showsNotice());
    EXPECT_FALSE(v.fieldsGate()->content());
    EXPECT_EQ(v.candidateButtons().size(), 2); // the rest of the column stays
    EXPECT_TRUE(shown(v.holdButton(), &v));
    keepSlipRender(v, "slip-veiled");

    r.veil.setManual(false);
    ASSERT_TRUE(until([&] { return v.amountValue() && !v.amountValue()->text().isEmpty(); }));
    EXPECT_EQ(v.dateField()->text(), QStringLiteral("2026-04-13"));
    EXPECT_EQ(v.preview().cacheKey(), decoded); // the picture is not decoded again
}

TEST(SlipView, TheDateDecidesTheButton)
{
    ViewRig r;
    r.post.answer("POST /api/_notch/slip/candidates", 200, R"({"candidates":[]})");
    ASSERT_TRUE(
        r.wait(r.model->load(r.picture("slip.png", {"Amount 1,500,000 L.L.", "03/04/2026"}))));
    SlipView& v = *r.view;
    EXPECT_TRUE(shown(v.dateHint(), &v));
    EXPECT_TRUE(shown(v.poundsNote(), &v));
    EXPECT_EQ(v.dateField()->text(), QString());
    EXPECT_FALSE(v.holdButton()->isEnabled());
    EXPECT_EQ(v.noteLine()->text(), SlipModel::kPounds);

    for (const auto& [typed, enabled] :
         {std::pair{"2026-10-08", true}, {"08/10/2026", false}, {"", false}}) {
        SCOPED_TRACE(typed);
        QTest::keyClick(v.dateField(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(v.dateField(), Qt::Key_Backspace);
        QTest::keyClicks(v.dateField(), QString::fromLatin1(typed));
        EXPECT_EQ(r.model->date(), QString::fromLatin1(typed));
        EXPECT_EQ(v.holdButton()->isEnabled(), enabled);
    }
}

TEST(SlipView, APdfShowsItsFirstPageAndABadFileTheGreyStandIn)
{
    ViewRig r;
    const QString pdf = r.dir.filePath(QStringLiteral("slip.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(300, 200), QPageSize::Point));
        QPainter painter(&writer);
        painter.drawText(QPointF(20, 40), QStringLiteral("Ref: FT26281ABC12"));
    }
    ASSERT_TRUE(r.wait(r.model->load(QUrl::fromLocalFile(pdf))));
    EXPECT_EQ(r.view->preview().size(), QSize(600, 400));
    EXPECT_TRUE(r.view->previewGate());

    ASSERT_TRUE(r.wait(r.model->load(r.file(QStringLiteral("notes.txt"), "not a picture"))));
    EXPECT_TRUE(r.view->preview().isNull());
    EXPECT_FALSE(r.view->previewGate());
    EXPECT_EQ(r.model->phase(), SlipModel::Phase::failed(SlipModel::kNoText));
    EXPECT_EQ(r.view->outcomeLine()->text(), SlipModel::kNoText);
}

TEST(SlipAmountLine, InTheLocale)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    const SlipRead dollars{.amount = Decimal::parse("12500.5"), .currency = QStringLiteral("USD")};
    const SlipRead pounds{.amount = Decimal::parse("1500000"), .currency = QStringLiteral("LBP")};
    EXPECT_EQ(SlipView::amountLine(dollars, us), QStringLiteral("USD 12,500.5"));
    EXPECT_EQ(SlipView::amountLine(dollars, de), QStringLiteral("USD 12.500,5"));
    EXPECT_EQ(SlipView::amountLine(pounds, us), QStringLiteral("LBP 1,500,000"));
    EXPECT_EQ(SlipView::amountLine({}, us), QStringLiteral("— (no currency read)"));
}

TEST(SlipWindowShow, OneKeptWindowReadingEachFileAfresh)
{
    QTemporaryDir dir;
    const auto text = [&dir](const char* name) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a slip");
        return QUrl::fromLocalFile(f.fileName());
    };
    SlipWindow::show(text("a.pdf"));
    QWidget* first = SlipWindow::window();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Transfer slip"));
    EXPECT_EQ(first->size(), QSize(640, 480));
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(OmbryFront::policy(), OmbryFront::Policy::regular);
    first->close();
    const QUrl second = text("b.png");
    SlipWindow::show(second);
    EXPECT_EQ(SlipWindow::window(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(SlipWindow::model().url(), second);
    // the shared reader finds nothing in a text file
    ASSERT_TRUE(
        until([] { return SlipWindow::model().phase().kind != SlipModel::Phase::Kind::reading; }));
    EXPECT_EQ(SlipWindow::model().phase(), SlipModel::Phase::failed(SlipModel::kNoText));
    first->close();
}

TEST(SlipWindowChoose, ACancelLeavesTheAppAnAccessory)
{
    // no window of an earlier test in this run may keep the app regular
    for (QWidget* earlier : QApplication::topLevelWidgets())
        earlier->close();
    ASSERT_EQ(OmbryFront::policy(), OmbryFront::Policy::accessory);
    struct Asked
    {
        QString title;
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
        QStringList filters;
        OmbryFront::Policy policy = OmbryFront::Policy::accessory;
    } asked;
    SlipWindow::runDialog() = [&asked](QFileDialog& dialog) -> std::optional<QUrl> {
        asked = {dialog.windowTitle(), dialog.fileMode(), dialog.nameFilters(),
                 OmbryFront::policy()};
        return std::nullopt;
    };
    SlipWindow::choose();
    EXPECT_EQ(asked.title, SlipWindow::kMessage);
    EXPECT_EQ(asked.mode, QFileDialog::ExistingFile);
    ASSERT_EQ(asked.filters.size(), 1);
    EXPECT_TRUE(asked.filters.front().contains(QStringLiteral("*.pdf")));
    EXPECT_TRUE(asked.filters.front().contains(QStringLiteral("*.png")));
    EXPECT_EQ(asked.policy, OmbryFront::Policy::regular); // the dialog came forward
    EXPECT_EQ(OmbryFront::policy(), OmbryFront::Policy::accessory);
    EXPECT_FALSE(SlipWindow::window() && SlipWindow::window()->isVisible());

    QTemporaryDir dir;
    const QUrl chosen = QUrl::fromLocalFile(dir.filePath(QStringLiteral("slip.jpg")));
    SlipWindow::runDialog() = [chosen](QFileDialog&) { return std::optional(chosen); };
    SlipWindow::choose();
    ASSERT_TRUE(SlipWindow::window());
    EXPECT_TRUE(SlipWindow::window()->isVisible());
    EXPECT_EQ(SlipWindow::model().url(), chosen);
    SlipWindow::window()->close();
    SlipWindow::runDialog() = nullptr;
}

} // namespace
