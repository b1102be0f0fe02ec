#pragma once

#include <QString>

#include <functional>
#include <vector>

class QAction;
class QMenuBar;
class QWidget;

// The application's main menu: the application menu with the settings, Edit
// and Window. Linux desktops show no global menu bar, so the menu is kept as
// actions: every ordinary window brought forward gets their key equivalents
// (Ctrl where the menu says Command), and a window that wants a visible menu
// bar builds one from them.
namespace EditMenu {

struct Menu
{
    QString title;
    std::vector<QAction*> items; // owned by the application object; separators included
};

// Builds the menu once; later calls do nothing.
void install();
// The installed menus in order; empty before install().
const std::vector<Menu>& menus();
// Gives the window the menu's key equivalents; nothing before install() or twice.
void attach(QWidget* window);
// A menu bar for one window, showing the installed menus.
QMenuBar* menuBar(QWidget* parent);

} // namespace EditMenu

// The object behind the settings item.
class MenuTarget
{
public:
    static MenuTarget& shared();

    // Shows the settings window through the hook that the application's
    // feature list installs; nothing while none is installed.
    void openSettings();
    std::function<void()> onOpenSettings;
};
