#include "shelf/ShelfSetup.h"

#include "notch/NotchScreen.h"
#include "pills/PillActions.h"
#include "pills/ToolActions.h"
#include "settings/ModeHooks.h"
#include "shelf/ShelfOut.h"
#include "shelf/WindowStash.h"

#include <QDateTime>
#include <QScreen>

namespace ShelfSetup {

void startStash(PointerWatch* pointer)
{
    WindowStash& stash = WindowStash::shared();
    stash.screen = []() -> std::optional<WindowStashRules::Screen> {
        const QScreen* s = NotchScreen::current();
        if (!s)
            return std::nullopt;
        return WindowStashRules::Screen{
            s->geometry(), WindowStashRules::barHeight(s->geometry(), s->availableGeometry())};
    };
    stash.setPointer(pointer);
    ModeHooks::install(
        ModeRules::Extra::windowStash, [] { WindowStash::shared().start(); },
        [] { WindowStash::shared().stop(); });
    ToolActions::set(QStringLiteral("Windows"), [] { WindowStash::shared().toolTapped(); });
    stash.start();
}

void fillPillActions(PillActions& a)
{
    a.unstash = [](const QString& id) { WindowStash::shared().restore(id); };
}

void purgeOut()
{
    ShelfOut::purge(QDateTime::currentDateTime());
}

} // namespace ShelfSetup
