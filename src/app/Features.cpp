#include "app/Features.h"

#include "Desk/DeskSetup.h"
#include "Desk/Tips.h"
#include "Desk/notion/NotionModel.h"
#include "Tovo/TovoSetup.h"
#include "Tovo/account/TovoWindow.h"
#include "Tovo/ask/AskBar.h"
#include "Tovo/connection/TovoStatus.h"
#include "Tovo/replies/ReplyWindow.h"
#include "app/FeatureLinks.h"
#include "app/LiveFeeds.h"
#include "cards/CardsSetup.h"
#include "cards/views/ClipPane.h"
#include "cards/views/TovoPillView.h"
#include "deck/views/SettingsEarWord.h"
#include "media/MediaSetup.h"
#include "platform/wayland/WaylandConnection.h"
#include "privacy/PrivacySetup.h"
#include "settingswindow/SettingsWindow.h"
#include "shelf/ShelfSetup.h"
#include "shell/AgentVeil.h"
#include "shell/LockPresence.h"
#include "shell/NotchController.h"
#include "shell/ShellSetup.h"
#include "ui/EditMenu.h"
#include "update/UpdateSetup.h"

namespace {

void openSettings()
{
    SettingsWindow::shared().show();
}

} // namespace

namespace Features {

// The controller's hooks into the features, then the shell's own links.
void beforeFirstFrame(NotchController& controller)
{
    controller.talkHook = [] { AskBar::shared().talk(); };
    controller.openedHook = [] { NotionModel::shared().refreshIfStale(); };
    controller.routeHook = [] { Tips::checkHeadphones(); };
    ShellSetup::beforeFirstFrame(controller);
}

// The hot keys, the media keys, the cards and the pill actions: what a
// first key press or hover reaches.
void afterFirstFrame(NotchController& controller)
{
    EditMenu::install();
    MenuTarget::shared().onOpenSettings = openSettings;
    MediaSetup::startVolumeKeys(ShellSetup::volumeKey(controller));
    // the welcome comes here; the veil right after it
    ShellSetup::welcomeDoor(controller);
    CardsSetup::start({.stepAside = ShellSetup::stepAside(controller),
                       .discover = [] { SettingsWindow::shared().show(SettingsPage::discover); },
                       .settings = openSettings});
    PrivacySetup::startVeil();

    FeatureLinks::fillPillActions(controller);
    DeskSetup::wireConnectivity({.locked = &ShellSetup::locked, .openWifiSettings = [] {
                                     SettingsWindow::shared().show(SettingsPage::wifi);
                                 }});
    DeskSetup::wireListening(
        {.headphones = &MediaSetup::headphones, .language = &TovoSetup::language});
    DeskSetup::wireScreenTools(ShellSetup::numberGrab(controller));
    // the Tovo block runs only with the switch on at launch
    if (TovoSwitch::on())
        TovoSetup::start({.locked = &ShellSetup::locked,
                          .pauseLive = LockPresence::shared().pauseLive,
                          .wakeLive = LockPresence::shared().wakeLive,
                          .lensLine = TovoPillRow::texts().lensLine});
}

// The calendar and what follows it, the stage and the day's watchers.
void day(NotchController& controller)
{
    // the calendar, then the Notion model, whose items join the calendar's
    // lookups; the meeting watch sets the calendar's onChange
    DeskSetup::startCalendar();
    DeskSetup::startNotion();
    TovoSetup::wireMeetings();
    TovoSetup::startMeetingWatch();
    FeatureLinks::startStage();
    DeskSetup::startJournal({.locked = &ShellSetup::locked,
                             .lockChanged = &ShellSetup::lockChanged,
                             .charge = ShellSetup::charge(controller),
                             .track = controller.trackHook,
                             .reply = &TovoSetup::reply,
                             .openReply = &ReplyWindow::show,
                             .openAccount = &TovoWindow::show,
                             .pillView = &CardsSetup::pillView});
    DeskSetup::startLane({.tovoOn = &TovoSwitch::on,
                          .missions = &TovoSetup::laneMissions,
                          .veilSource = &AgentVeil::setSource,
                          .sessionsChanged = &AgentVeil::sessionsChanged});
    DeskSetup::wireCallEars();
    PrivacySetup::startRirirad();
    if (TovoSwitch::on())
        TovoSetup::startSiteEvents();
    PrivacySetup::startWatches({.mirrorAnchor = ShellSetup::mirrorAnchor(controller),
                                .upcoming = &DeskSetup::nextMeeting});
    DeskSetup::startDrain();
}

// The clipboard, the stash, the extras, the feeds of the closed notch, the
// lock, the settings' shortcut, the session and the updater.
void watchers(NotchController& controller, PointerWatch* pointer)
{
    // in a Wayland session the start line tells which of our services the
    // compositor offers; elsewhere nothing is opened
    WaylandConnection::shared();
    DeskSetup::startClipboard(ClipPane::openWindow());
    ShelfSetup::startStash(pointer);
    DeskSetup::startWrapped();
    DeskSetup::startEarsAndNods(controller.routeHook);
    DeskSetup::startNearby();
    DeskSetup::startTips();
    ShelfSetup::purgeOut();
    DeskSetup::startWidgets();
    // the call bar, the stage's mute and the desk timers reach the closed notch
    LiveFeeds::shared().wire(controller);

    ShellSetup::startLock(controller);
    SettingsEarWord::onOpen() = openSettings;
    SettingsWindow::installShortcut();
    ShellSetup::startDoctor(controller);
    UpdateSetup::start();
}

} // namespace Features
