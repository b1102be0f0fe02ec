#include "app/FeatureLinks.h"

#include "Desk/DeskSetup.h"
#include "Desk/DeskSources.h"
#include "Desk/calendar/CalendarModel.h"
#include "Desk/lane/AILane.h"
#include "Tovo/TovoSetup.h"
#include "Tovo/live/ReplySources.h"
#include "Tovo/live/TovoLive.h"
#include "cards/CardsSetup.h"
#include "pills/StageCenter.h"
#include "pills/StageRim.h"
#include "pills/TovoPills.h"
#include "platform/dbus/FileManager.h"
#include "platform/x11/ClientWindows.h"
#include "privacy/MicMute.h"
#include "privacy/PrivacySetup.h"
#include "privacy/Ririrad.h"
#include "privacy/VeilCenter.h"
#include "settingswindow/AboutPage.h"
#include "settingswindow/SettingsWindow.h"
#include "shelf/ShelfSetup.h"
#include "shell/ShellSetup.h"
#include "ui/Inks.h"
#include "update/InstallCopy.h"
#include "update/UpdateSetup.h"
#include "update/Updater.h"

#include <QApplication>
#include <QDesktopServices>

namespace FeatureLinks {

// Each feature fills its own part of the table, all at once. Targets whose
// windows and services are not built yet keep an empty hook and do nothing.
void fillPillActions(NotchController& controller)
{
    TovoPills::shared().notchOpen = ShellSetup::notchOpen(controller);
    PillActions& a = TovoPills::shared().actions;
    a.front = [](qint32 pid) { ClientWindows::activate(pid); };
    a.reveal = [](const QString& path) { FileManager::reveal(path); };
    a.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    a.beep = [] { QApplication::beep(); };
    DeskSetup::fillPillActions(a);
    TovoSetup::fillPillActions(a);
    CardsSetup::fillPillTexts();
    PrivacySetup::fillPillActions(a);
    ShelfSetup::fillPillActions(a);
    UpdateSetup::fillPillActions(a);
    SettingsWindow::fillPillActions(a);
    AboutBadge::wire(Updater::shared(), InstallCopy::shared());
}

void startStage()
{
    StageCenter& stage = StageCenter::shared();
    const auto watch = [](auto* model, auto signal) {
        return [model, signal](QObject* context, std::function<void()> changed) {
            QObject::connect(model, signal, context, std::move(changed));
        };
    };
    stage.hooks.repliesChanged = watch(&TovoLive::shared(), &TovoLive::repliesChanged);
    stage.hooks.eventsChanged = watch(&CalendarModel::shared(), &CalendarModel::eventsChanged);
    stage.hooks.sessionsChanged = watch(&AILane::shared(), &AILane::sessionsChanged);
    stage.hooks.reasonsChanged = watch(&VeilCenter::shared(), &VeilCenter::reasonsChanged);
    stage.hooks.mutedNow = [] { return MicMute::shared().holding(); };
    StageRim::ripeInk() = [] { return TovoInk::ripe(); };

    const auto veiled = [] { return !VeilCenter::shared().reasons().empty(); };
    const auto now = [] { return QDateTime::currentDateTimeUtc(); };
    stage.register_(QStringLiteral("replies"), [veiled, now] {
        return StageSources::replies(TovoLive::shared().replies(), veiled(), now());
    });
    stage.register_(QStringLiteral("meeting"), [veiled, now] {
        return StageSources::meeting(CalendarModel::shared().events(), veiled(), now());
    });
    stage.register_(QStringLiteral("lane"),
                    [] { return StageSources::lane(AILane::shared().sessions()); });
    stage.register_(QStringLiteral("power"), [] { return Ririrad::shared().stageItems(); });
    stage.start();
}

} // namespace FeatureLinks
