#include "shell/MenuItems.h"

#include "TestPrint.h"
#include "settingswindow/SettingsNav.h"
#include "settingswindow/SettingsWindow.h"
#include "ui/EditMenu.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

using MenuItems::Kind;

std::vector<Kind> kinds(const MenuItems::State& s)
{
    std::vector<Kind> out;
    for (const MenuItems::Item& item : MenuItems::build(s))
        out.push_back(item.kind);
    return out;
}

TEST(MenuItems, ItemsFollowTheServicesStates)
{
    struct Case
    {
        const char* name;
        MenuItems::State state;
        std::vector<Kind> want;
    };
    const Case cases[] = {
        {"mic_idle_neither_mic_item", {}, {Kind::settings, Kind::divider, Kind::quit}},
        {"recording_while_held_muted_unmute_only",
         {.micHeld = true, .micInUse = true},
         {Kind::settings, Kind::unmute, Kind::divider, Kind::quit}},
        {"recording_mute",
         {.micInUse = true},
         {Kind::settings, Kind::mute, Kind::divider, Kind::quit}},
        {"mirror_running",
         {.mirrorRunning = true},
         {Kind::settings, Kind::mirrorOff, Kind::divider, Kind::quit}},
        {"tovo_on_two_dividers",
         {.tovoOn = true},
         {Kind::settings, Kind::divider, Kind::figures, Kind::divider, Kind::quit}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kinds(c.state), c.want);
    }
}

TEST(MenuItems, TheFiguresItemSaysWhatItWillDoAndShowsTheVeilKey)
{
    const auto figures = [](bool veiled) {
        for (const MenuItems::Item& item : MenuItems::build({.tovoOn = true, .veiled = veiled}))
            if (item.kind == Kind::figures)
                return item;
        return MenuItems::Item{};
    };
    EXPECT_EQ(figures(true).label, QStringLiteral("Show Tovo Figures"));
    EXPECT_EQ(figures(false).label, QStringLiteral("Hide Tovo Figures"));
    EXPECT_EQ(figures(false).shortcut, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V));
}

TEST(MenuItems, SettingsReopenAHiddenWindowOnEssentialsAndOnlyRaiseAVisibleOne)
{
    // the application's path: the menu's item reaches the settings window
    MenuTarget::shared().onOpenSettings = [] { SettingsWindow::shared().show(); };
    SettingsNav& nav = SettingsNav::shared();

    nav.setPage(SettingsPage::calls);
    MenuItems::run(Kind::settings);
    QWidget* window = SettingsWindow::shared().window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(nav.page(), SettingsPage::essentials) << "a new window opens on Essentials";

    nav.setPage(SettingsPage::privacy);
    MenuItems::run(Kind::settings);
    EXPECT_EQ(nav.page(), SettingsPage::privacy) << "a visible window keeps its page";
    EXPECT_EQ(SettingsWindow::shared().window(), window);

    window->hide();
    nav.setPage(SettingsPage::privacy);
    MenuItems::run(Kind::settings);
    EXPECT_EQ(nav.page(), SettingsPage::essentials) << "a hidden window reopens on Essentials";
    EXPECT_TRUE(window->isVisible());
    window->hide();
    MenuTarget::shared().onOpenSettings = {};
}

} // namespace
