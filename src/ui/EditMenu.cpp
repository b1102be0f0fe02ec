#include "ui/EditMenu.h"

#include "ui/EditKeys.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace EditMenu {
namespace {

std::vector<Menu>& installed()
{
    static std::vector<Menu> value;
    return value;
}

QAction* item(const QString& title, const QKeySequence& keys, const std::function<void()>& run)
{
    auto* a = new QAction(title, qApp);
    a->setShortcut(keys);
    QObject::connect(a, &QAction::triggered, qApp, [run] { run(); });
    return a;
}

QAction* separator()
{
    auto* a = new QAction(qApp);
    a->setSeparator(true);
    return a;
}

// An edit action goes to the focused widget, as a menu item goes to the first responder.
QAction* editItem(const QString& title, const QKeySequence& keys, const QByteArray& selector)
{
    return item(title, keys, [selector] { EditKeys::send(selector, QApplication::focusWidget()); });
}

void performClose()
{
    if (QWidget* w = QApplication::activeWindow())
        w->close();
}

} // namespace

void install()
{
    std::vector<Menu>& menus = installed();
    if (!menus.empty())
        return;
    menus.push_back({QStringLiteral("Ombry"),
                     {item(QStringLiteral("Settings…"), QKeySequence(Qt::CTRL | Qt::Key_Comma),
                           [] { MenuTarget::shared().openSettings(); })}});
    menus.push_back(
        {QStringLiteral("Edit"),
         {editItem(QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z), EditKeys::undo()),
          editItem(QStringLiteral("Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                   EditKeys::redo()),
          separator(), editItem(QStringLiteral("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X), "cut:"),
          editItem(QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), "copy:"),
          editItem(QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), "paste:"),
          editItem(QStringLiteral("Select All"), QKeySequence(Qt::CTRL | Qt::Key_A),
                   "selectAll:")}});
    menus.push_back(
        {QStringLiteral("Window"),
         {item(QStringLiteral("Close"), QKeySequence(Qt::CTRL | Qt::Key_W), performClose)}});
}

const std::vector<Menu>& menus()
{
    return installed();
}

void attach(QWidget* window)
{
    if (!window)
        return;
    for (const Menu& m : installed()) {
        for (QAction* a : m.items) {
            if (!a->isSeparator() && !window->actions().contains(a))
                window->addAction(a);
        }
    }
}

QMenuBar* menuBar(QWidget* parent)
{
    auto* bar = new QMenuBar(parent);
    for (const Menu& m : installed()) {
        QMenu* menu = bar->addMenu(m.title);
        for (QAction* a : m.items)
            menu->addAction(a);
    }
    return bar;
}

} // namespace EditMenu

MenuTarget& MenuTarget::shared()
{
    static MenuTarget target;
    return target;
}

void MenuTarget::openSettings()
{
    if (onOpenSettings)
        onOpenSettings();
}
