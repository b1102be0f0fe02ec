// Every page of the settings window at the window's default and least sizes:
// each row wraps or shrinks to the page's column, a page taller than the
// window scrolls, and nothing is drawn cut, the sidebar's rows among them.
// Pictures: renders/settingswindow/fit-<page>-<size>.png.
#include "ProbeRig.h"
#include "SettingsPagePrint.h"
#include "base/Defaults.h"
#include "settingswindow/NeedsRow.h"
#include "settingswindow/PageView.h"
#include "settingswindow/SettingsNav.h"
#include "settingswindow/SettingsView.h"
#include "settingswindow/SettingsWindow.h"
#include "support/Fits.h"
#include "support/Render.h"
#include "support/Until.h"
#include "ui/SettingsKit.h"

#include <QListWidget>

#include <gtest/gtest.h>

#include <tuple>

namespace {

struct WindowSize
{
    const char* name;
    QSize size;
};

void PrintTo(const WindowSize& s, std::ostream* os)
{
    *os << s.name;
}

const WindowSize kSizes[] = {{"default", {940, 660}}, {"least", {820, 560}}};

using Case = std::tuple<SettingsPage, WindowSize>;

class PagesFit : public WindowTest, public testing::WithParamInterface<Case>
{
protected:
    void SetUp() override
    {
        // every row that a setting can show is shown
        Defaults::standard().set(QStringLiteral("calls.name"), true);
        Defaults::standard().set(QStringLiteral("calls.subtitles"), QStringLiteral("ar"));
        // the wider of the About row's two badges
        SettingsWindow::shared().aboutBadge = [] { return std::optional<QString>("Test copy"); };
    }
    void TearDown() override
    {
        Defaults::standard().remove(QStringLiteral("calls.name"));
        Defaults::standard().remove(QStringLiteral("calls.subtitles"));
        SettingsWindow::shared().aboutBadge = {};
        WindowTest::TearDown();
    }
};

TEST_P(PagesFit, EveryRowStaysInTheColumnWithTheRoomItNeeds)
{
    const auto& [page, size] = GetParam();
    // the page built afresh, on this test's permission probe
    if (SettingsNav::shared().page() == page)
        SettingsNav::shared().setPage(page == SettingsPage::about ? SettingsPage::essentials
                                                                  : SettingsPage::about);
    SettingsWindow::shared().show(page);
    QWidget* window = SettingsWindow::shared().window();
    window->resize(size.size);
    PageView* view = SettingsWindow::shared().view()->pageView();
    if (auto* needs = view->findChild<NeedsRow*>()) {
        ASSERT_TRUE(until([&] { return !needs->rows().isEmpty(); }));
    }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // the About row, with its badge, in sight
    SettingsWindow::shared().view()->sidebar()->scrollToBottom();
    ASSERT_EQ(SettingsWindow::shared().view()->pageView()->page(), page);
    const QString picture = rendersDir(QStringLiteral("settingswindow")) +
                            QStringLiteral("/fit-%1-%2.png").arg(toRaw(page), size.name);
    EXPECT_TRUE(paintAt2(*window, window->palette().color(QPalette::Window)).save(picture));
    // a page that needs more than the window has scrolls instead of growing it
    EXPECT_EQ(window->size(), size.size);
    const QStringList faults = unfit(*window);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(SettingsWindow, PagesFit,
                         testing::Combine(testing::ValuesIn(SettingsPages::all),
                                          testing::ValuesIn(kSizes)),
                         [](const testing::TestParamInfo<Case>& info) {
                             return toRaw(std::get<0>(info.param)).toStdString() + "_" +
                                    std::get<1>(info.param).name;
                         });

// A folder longer than a row has room for keeps its start and its end.
TEST(SettingsKit, ALongFolderShortensInItsMiddleToItsRow)
{
    const QString folder = QStringLiteral(
        "/home/someone/projects/a-checkout-with-a-rather-long-name/build/RelWithDebInfo/bin");
    SCard card(QStringLiteral("This copy"));
    card.add(
        new SRow(QStringLiteral("Running from"), std::nullopt, new SMiddleLine(folder, folder)));
    card.setAttribute(Qt::WA_DontShowOnScreen);
    card.resize(420, 80);
    card.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(card.width(), 420) << "the row made its card wider";
    const QStringList faults = unfit(card);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    const QString shown = card.findChild<SMiddleLine*>()->text();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/home/")) &&
                shown.endsWith(QStringLiteral("/bin")) && shown.contains(QChar(0x2026)))
        << shown.toStdString();
}

} // namespace
