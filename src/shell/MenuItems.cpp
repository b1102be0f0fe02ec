#include "shell/MenuItems.h"

#include "Tovo/connection/TovoStatus.h"
#include "privacy/CameraMirror.h"
#include "privacy/CaptureSensors.h"
#include "privacy/MicMute.h"
#include "privacy/VeilCenter.h"
#include "ui/EditMenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

namespace MenuItems {

std::vector<Item> build(const State& s)
{
    std::vector<Item> out;
    const auto add = [&out](Kind kind, const QString& label, const QKeySequence& keys = {}) {
        out.push_back({kind, label, keys});
    };
    add(Kind::settings, QStringLiteral("Settings…"));
    if (s.mirrorRunning)
        add(Kind::mirrorOff, QStringLiteral("Turn the Camera Mirror Off"));
    // at most one microphone item; unmuting wins
    if (s.micHeld)
        add(Kind::unmute, QStringLiteral("Unmute the Mic"));
    else if (s.micInUse)
        add(Kind::mute, QStringLiteral("Mute the Mic"));
    add(Kind::divider, {});
    if (s.tovoOn) {
        add(Kind::figures,
            s.veiled ? QStringLiteral("Show Tovo Figures") : QStringLiteral("Hide Tovo Figures"),
            QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V));
        add(Kind::divider, {});
    }
    add(Kind::quit, QStringLiteral("Quit Ombry"));
    return out;
}

State snapshot()
{
    return {.mirrorRunning = CameraMirror::shared().running(),
            .micHeld = !MicMute::shared().records().isEmpty(),
            .micInUse = !CaptureSensors::shared().micUsers().isEmpty(),
            .tovoOn = TovoSwitch::on(),
            .veiled = !VeilCenter::shared().reasons().empty()};
}

void run(Kind kind)
{
    switch (kind) {
    case Kind::settings:
        MenuTarget::shared().openSettings();
        break;
    case Kind::mirrorOff:
        CameraMirror::shared().stop(std::nullopt);
        break;
    case Kind::unmute:
        MicMute::shared().unmute(QStringLiteral("menu"));
        break;
    case Kind::mute:
        MicMute::shared().mute();
        break;
    case Kind::figures:
        VeilCenter::shared().hotkey();
        break;
    case Kind::quit:
        QCoreApplication::quit();
        break;
    case Kind::divider:
        break;
    }
}

QMenu* menu()
{
    auto* m = new QMenu;
    m->setAttribute(Qt::WA_DeleteOnClose);
    for (const Item& item : build(snapshot())) {
        if (item.kind == Kind::divider) {
            m->addSeparator();
            continue;
        }
        QAction* action = m->addAction(item.label);
        // shown only: the global hot key itself does the work
        action->setShortcut(item.shortcut);
        action->setShortcutContext(Qt::WidgetShortcut);
        QObject::connect(action, &QAction::triggered, m, [kind = item.kind] { run(kind); });
    }
    return m;
}

void popup(const QPoint& at)
{
    menu()->popup(at);
}

} // namespace MenuItems
