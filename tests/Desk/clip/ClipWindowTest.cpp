// The clipboard window's sheet offscreen: PNG files beside the test binary
// (renders/clip/), and what each state shows and does.
#include "Desk/clip/ClipSheet.h"
#include "Desk/clip/ClipVeil.h"
#include "Desk/clip/MoneyWords.h"
#include "TestPrint.h"
#include "base/Defaults.h"
#include "fakes/FakeIdleTime.h"
#include "fakes/FakePasteboard.h"
#include "history/ClipboardModel.h"
#include "privacy/VeilCenter.h"
#include "settings/ModeRules.h"
#include "support/Until.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QImage render(QWidget& sheet, const char* name)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/renders/clip");
    QDir().mkpath(dir);
    QImage image(sheet.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(sheet.palette().color(QPalette::Window));
    sheet.render(&image);
    EXPECT_TRUE(image.save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png")));
    return image;
}

// The sheet on a model of its own whose fake clipboard the test fills.
struct SheetRig
{
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    FakePasteboard board;
    FakeIdleTime idle;
    ClipboardModel model{{.board = &board, .idle = &idle, .settings = settings.get()}};
    VeilCenter veil{*settings};
    ClipVeil clipVeil = ClipVeil::of(veil);
    ClipSheet sheet{{.model = &model, .veil = &clipVeil, .words = &MoneyWords::shared()}};

    SheetRig()
    {
        OmbryModes::setCurrent(OmbryMode::full);
        sheet.resize(420, 480);
        sheet.show();
    }
    ~SheetRig() { OmbryModes::resetCurrent(); }

    // Another program's copy, seen by the poll.
    void copied(const QString& text)
    {
        board.offer(text);
        model.tick();
    }
    // The row showing that text, once it is laid out and can take a tap.
    ClipRow* row(const QString& shown) const
    {
        ClipRow* found = nullptr;
        until([&] {
            found = nullptr;
            for (ClipRow* r : sheet.rows())
                if (r->shown() == shown && r->isVisible() && r->height() > 0)
                    found = r;
            return found != nullptr;
        });
        return found;
    }
    bool tap(const QString& shown) const
    {
        ClipRow* r = row(shown);
        if (r)
            QTest::mouseClick(r, Qt::LeftButton);
        return r != nullptr;
    }
    QPushButton* chipCopy(int i) const
    {
        const QList<QPushButton*> buttons = sheet.chipsBox()->findChildren<QPushButton*>();
        return i < buttons.size() ? buttons.at(i) : nullptr;
    }
};

TEST(ClipSheet, OffVeiledAndTheListWithChips)
{
    SheetRig r;
    EXPECT_TRUE(r.sheet.offPage()->isVisible());
    EXPECT_FALSE(r.sheet.listPage()->isVisible());
    const QImage off = render(r.sheet, "clip-off");
    // Return presses the default button
    r.sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&r.sheet));
    QTest::keyClick(&r.sheet, Qt::Key_Return);
    ASSERT_TRUE(r.model.on());
    EXPECT_TRUE(r.model.polling());
    EXPECT_TRUE(r.sheet.listPage()->isVisible());
    EXPECT_EQ(
        r.sheet.emptyLine()->text(),
        QStringLiteral("Copy some text: it appears here (today only, in memory, 50 at most)."));

    r.copied(QStringLiteral("Call the notary\nabout K07"));
    r.copied(QStringLiteral("Paid $385,000 today"));
    ASSERT_EQ(r.sheet.rows().size(), 2u);
    EXPECT_FALSE(r.sheet.emptyLine()->isVisible());
    EXPECT_TRUE(r.row(QStringLiteral("Call the notary ⏎ about K07")));
    EXPECT_FALSE(r.sheet.chipsBox()->isVisible());

    ASSERT_TRUE(r.tap(QStringLiteral("Paid $385,000 today")));
    EXPECT_EQ(r.sheet.copied(), QStringLiteral("Copied"));
    EXPECT_EQ(r.board.plain, QStringLiteral("Paid $385,000 today"));
    ClipRow* paid = r.row(QStringLiteral("Paid $385,000 today"));
    ASSERT_TRUE(paid);
    EXPECT_TRUE(paid->selected());
    ASSERT_TRUE(r.sheet.chipsBox()->isVisible());
    const QStringList chips = r.sheet.chipTexts();
    ASSERT_FALSE(chips.isEmpty());
    EXPECT_EQ(chips.front(), QStringLiteral("In words · 385,000 USD"));
    EXPECT_TRUE(chips.contains(QStringLiteral("three hundred eighty-five thousand US dollars")));
    const QImage list = render(r.sheet, "clip-list-chips");

    r.veil.setManual(true);
    EXPECT_TRUE(r.sheet.veiledLine()->isVisible());
    EXPECT_FALSE(r.sheet.listPage()->isVisible());
    const QImage veiled = render(r.sheet, "clip-veiled");
    EXPECT_NE(off, list);
    EXPECT_NE(list, veiled);
    EXPECT_NE(off, veiled);
}

TEST(ClipSheet, CopiesAgainWithoutRecordingItsOwnWrites)
{
    SheetRig r;
    r.model.enable();
    r.copied(QStringLiteral("1,200,000 LBP cash"));
    r.copied(QStringLiteral("second"));
    ASSERT_TRUE(r.tap(QStringLiteral("1,200,000 LBP cash")));
    ASSERT_TRUE(r.chipCopy(0));
    r.chipCopy(0)->click();
    EXPECT_EQ(r.sheet.copied(), QStringLiteral("Copied in words"));
    EXPECT_EQ(r.board.plain, QStringLiteral("un million deux cent mille livres libanaises"));
    r.model.tick();
    EXPECT_EQ(r.model.items().size(), 2u); // neither copy came back as a new item
    EXPECT_EQ(r.model.items().front().text, QStringLiteral("second"));
    EXPECT_EQ(r.sheet.copiedLine()->text(), QStringLiteral("Copied in words"));
}

TEST(ClipSheet, SearchesWithoutCaseAndKeepsTheSelectionsChips)
{
    SheetRig r;
    r.model.enable();
    r.copied(QStringLiteral("Paid $385,000 TODAY"));
    r.copied(QStringLiteral("Café de la Paix"));
    ASSERT_TRUE(r.tap(QStringLiteral("Paid $385,000 TODAY")));

    r.sheet.search()->setText(QStringLiteral("today"));
    EXPECT_EQ(r.sheet.rows().size(), 1u);
    // é typed as e and a combining accent finds the precomposed one
    r.sheet.search()->setText(QStringLiteral("cafe\u0301"));
    ASSERT_EQ(r.sheet.rows().size(), 1u);
    EXPECT_EQ(r.sheet.rows().front()->shown(), QStringLiteral("Café de la Paix"));
    EXPECT_TRUE(r.sheet.chipsBox()->isVisible()); // its item is hidden, not gone

    r.sheet.search()->setText(QStringLiteral("notary"));
    EXPECT_TRUE(r.sheet.rows().empty());
    EXPECT_EQ(r.sheet.emptyLine()->text(), QStringLiteral("Nothing matches"));

    r.sheet.clearButton()->click();
    EXPECT_TRUE(r.model.items().empty());
    EXPECT_FALSE(r.sheet.chipsBox()->isVisible());
    EXPECT_FALSE(r.sheet.selected());

    r.copied(QStringLiteral("again"));
    r.sheet.turnOffButton()->click();
    EXPECT_FALSE(r.model.on());
    EXPECT_TRUE(r.model.items().empty());
    EXPECT_TRUE(r.sheet.offPage()->isVisible());
}

} // namespace
