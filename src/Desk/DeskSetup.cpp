#include "Desk/DeskSetup.h"

#include "Desk/DeskTimers.h"
#include "Desk/MeetingLink.h"
#include "Desk/MeetingRules.h"
#include "Desk/Tips.h"
#include "Desk/audio/AudioDevices.h"
#include "Desk/audio/HeadNod.h"
#include "Desk/audio/HoldWatch.h"
#include "Desk/audio/HouseEars.h"
#include "Desk/calendar/CalendarModel.h"
#include "Desk/calendar/DeskWindow.h"
#include "Desk/calendar/MeetingDrain.h"
#include "Desk/calendar/MeetingWindow.h"
#include "Desk/calendar/PhotoEventsWindow.h"
#include "Desk/calls/CallEars.h"
#include "Desk/calls/SubtitlePanel.h"
#include "Desk/calls/views/CallTodosView.h"
#include "Desk/clip/ClipVeil.h"
#include "Desk/clip/ClipWindow.h"
#include "Desk/clip/CopyLens.h"
#include "Desk/journal/FilPresenter.h"
#include "Desk/journal/FilWatch.h"
#include "Desk/journal/FilWindow.h"
#include "Desk/lane/AILane.h"
#include "Desk/lane/AILaneWindow.h"
#include "Desk/lane/ClaudeHooks.h"
#include "Desk/nearby/ClipPlayer.h"
#include "Desk/nearby/Nearby.h"
#include "Desk/nearby/NearbyWindow.h"
#include "Desk/nearby/SideDrop.h"
#include "Desk/notion/NotionModel.h"
#include "Desk/phone/PhoneLink.h"
#include "Desk/prompter/Prompter.h"
#include "Desk/prompter/PrompterPanel.h"
#include "Desk/screen/NumbersWindow.h"
#include "Desk/screen/WatchDone.h"
#include "Desk/widgets/WidgetsWindow.h"
#include "Desk/wifi/WifiQRWindow.h"
#include "Desk/wrapped/WrappedClock.h"
#include "Desk/wrapped/WrappedWindow.h"
#include "history/ClipboardModel.h"
#include "pills/PillActions.h"
#include "pills/ToolActions.h"
#include "pills/TovoPills.h"
#include "platform/audio/SoundClassifier.h"
#include "platform/x11/FrontApp.h"
#include "platform/x11/WindowList.h"
#include "privacy/CallBar.h"
#include "privacy/MicMute.h"
#include "privacy/PrivacyWatch.h"
#include "privacy/Ririrad.h"
#include "privacy/VeilCenter.h"
#include "privacy/VeilShyPanel.h"
#include "settings/ModeHooks.h"

#include <QCoreApplication>

namespace DeskSetup {
namespace {

// Brings forward the topmost window of that terminal, through the pill
// actions' own way to another program's window.
void activateTerminal(const QString& identifier)
{
    static const std::unique_ptr<WindowList> windows = WindowList::createSystem();
    const std::optional<qint64> pid = FrontApp::topmostPID(windows->windows(), identifier);
    const PillActions& a = TovoPills::shared().actions;
    if (pid && a.front)
        a.front(qint32(*pid));
}

} // namespace

// The phone link reads the lock; the guest Wi-Fi card sits under the notch's
// screen and sends the user to its settings page when it knows no network.
void wireConnectivity(const ConnectivityLinks& links)
{
    PhoneLink::shared().locked = links.locked;
    WifiQRWindow::Services& wifi = WifiQRWindow::services();
    wifi.openSettings = links.openWifiSettings;
    ToolActions::set(QStringLiteral("Wi-Fi QR"), [] { WifiQRWindow::show(false); });
}

// The audio kit's headphones are the volume display's; the prompter falls
// back on the desktop's language, sits under the notch's screen, hides while
// others see the screen, and opens from its tool; the hold watch starts from
// its tool and stops with the mode.
void wireListening(const ListeningLinks& links)
{
    AudioDevices::headphonesOf() = links.headphones;
    Prompter::language() = links.language;
    ToolActions::set(QStringLiteral("Prompter"), [] { Prompter::shared().toolTapped(); });
    ToolActions::set(QStringLiteral("On hold"), [] { HoldWatch::shared().toolTapped(); });
    ModeHooks::install(ModeRules::Extra::holdWatch, {}, [] {
        if (HoldWatch::shared().watching())
            HoldWatch::shared().stop();
    });
}

// The screen tools: "Done?" watches the window in front until the mode's
// switch or a second tap stops it; "Numbers" reads the notch's screen without
// the panel's live shape and shows its card there.
void wireScreenTools(NumberGrab::Links shell)
{
    ModeHooks::install(
        ModeRules::Extra::doneWatch, [] {}, [] { WatchDone::shared().stop(); });
    ToolActions::set(QStringLiteral("Done?"), [] { WatchDone::shared().toolTapped(); });
    NumberGrab::links() = std::move(shell);
    ToolActions::set(QStringLiteral("Numbers"), [] { NumberGrab::shared().toolTapped(); });
}

// The calendar, then its tools.
void startCalendar()
{
    CalendarModel::shared().start();
    ToolActions::set(QStringLiteral("Calendar"), [] { DeskWindow::show(); });
    ToolActions::set(QStringLiteral("Photo → event"), [] { PhotoEventsWindow::choose(); });
}

// The Notion agenda: its items in the calendar's lookups, its place among
// the mode's extras, and its start.
void startNotion()
{
    NotionModel& notion = NotionModel::shared();
    CalendarModel::shared().notionItems = [] { return NotionModel::shared().items(); };
    const auto modeChanged = [] { NotionModel::shared().modeChanged(); };
    ModeHooks::install(ModeRules::Extra::notion, modeChanged, modeChanged);
    notion.start();
}

// The journal's watch, after the stage: the one lock source, the charge, the
// network, calls and tracks all reach it from here.
void startJournal(const JournalLinks& links)
{
    FilWatch& watch = FilWatch::shared();
    watch.screenLocked = links.locked;
    links.lockChanged(&watch, [&watch, locked = links.locked] {
        if (locked())
            watch.lock();
        else
            watch.unlock();
    });
    watch.charge = links.charge;
    Ririrad::shared().onNetwork = [](bool up) { FilWatch::shared().network(up); };
    PrivacyWatch::shared().onCallState = [](bool active) { FilWatch::shared().callState(active); };
    links.track = [](const QString& title, const QString& artist) {
        FilWatch::shared().track(title, artist);
    };
    watch.start();

    FilHooks& hooks = FilPresenter::hooks();
    hooks.reply = links.reply;
    hooks.openReply = links.openReply;
    hooks.openAccount = links.openAccount;
    hooks.openMeeting = [](const QString& id) { MeetingWindow::show(id); };
    hooks.pillView = links.pillView;
    TovoPills::shared().actions.openFil = [] { FilWindow::show(); };
    ToolActions::set(QStringLiteral("Last 24 h"), [] { FilWindow::show(); });
}

// The AI lane: its pills (20 s at rank 2 for a session that needs the user,
// else 10 s), the platform's hooks while the platform runs, the terminal a
// tap or "Show" brings forward, the agent veil's dates, its window, its
// place among the mode's extras and its start.
void startLane(const LaneLinks& links)
{
    AILane& lane = AILane::shared();
    lane.onPill = [](const LanePill& pill) {
        const bool needsYou = pill.symbol == QLatin1String("hand.raised.fill");
        const PillContent content(pill);
        TovoPills::shared().offer(content, needsYou ? 20 : 10);
    };
    if (links.tovoOn())
        lane.hooks = links.missions();
    else
        lane.hooks.tovoOn = links.tovoOn;
    lane.showTerminal = &activateTerminal;
    PillActions& a = TovoPills::shared().actions;
    a.terminal = [](const std::optional<QString>& term) { return ClaudeHooks::bundle(term); };
    a.activateApp = &activateTerminal;
    a.openAI = [] { AILaneWindow::show(); };
    ToolActions::set(QStringLiteral("Claude"), [] { AILaneWindow::show(); });

    links.veilSource([] {
        std::vector<QDateTime> working;
        for (const LaneSession& s : AILane::shared().sessions())
            if (std::holds_alternative<LaneSession::Working>(s.state))
                working.push_back(s.since);
        return working;
    });
    QObject::connect(&lane, &AILane::sessionsChanged, qApp, links.sessionsChanged);
    ModeHooks::install(
        ModeRules::Extra::claudeLane, [] { AILane::shared().start(); },
        [] { AILane::shared().stop(); });
    lane.start();
}

// The call bar's calls reach the call ears, which stay below the privacy code.
void wireCallEars()
{
    CallEars::mutedNow() = [] { return MicMute::shared().holding(); };
    CallBar::shared().onCallChanged = [](const std::optional<CallBar::Call>& call) {
        if (call)
            CallEars::shared().callChanged(CallEars::Call{call->name, call->bundle, call->pid});
        else
            CallEars::shared().callChanged(std::nullopt);
    };
    // the subtitles sit under the notch's screen and hide while others see it
}

void startDrain()
{
    MeetingDrain::shared().start();
}

std::optional<ForecastMeeting> nextMeeting()
{
    const std::optional<DeskEvent> next =
        MeetingRules::nextTimed(CalendarModel::shared().events(), QDateTime::currentDateTimeUtc());
    return next ? std::optional(ForecastMeeting{next->title, next->start, next->end})
                : std::nullopt;
}

void fillPillActions(PillActions& a)
{
    a.event = [](const QString& id) -> std::optional<PillActions::Event> {
        const std::optional<DeskEvent> event = CalendarModel::shared().event(id);
        if (!event)
            return std::nullopt;
        return PillActions::Event{event->link ? std::optional(event->link->url) : std::nullopt};
    };
    a.copy = [](const QString& text) { ClipboardModel::shared().copy(text); };
    a.nearbyAccept = [](const QString& id) { Nearby::shared().accept(id); };
    a.playClip = [](const QString& path) { ClipPlayer::shared().play(path); };
    a.openCalendar = [] { DeskWindow::show(); };
    a.showMeeting = [](const QString& id) { MeetingWindow::show(id); };
    a.openWidgets = [] { WidgetsWindow::show(); };
    a.wrapped = [] { WrappedWindow::show(); };
    // the watch stops, then the call's application comes forward through front
    a.holdStop = [] {
        HoldWatch::shared().stop();
        const PillActions& actions = TovoPills::shared().actions;
        if (const std::optional<CallBar::Call>& call = CallBar::shared().call();
            call && actions.front)
            actions.front(call->pid);
    };
    a.wifi = [] { WifiQRWindow::show(false); };
    a.callNotes = [] { CallEars::shared().startNotes(); };
    a.callTodos = [] { CallTodosWindow::show(); };
    a.meetingLink = [](const QUrl& url) { return MeetingLink::serviceOf(url).has_value(); };
}

// The clipboard poll with the copy lens behind it, its place among the mode's
// extras, and the tool and the shelf pane that open its window.
void startClipboard(std::function<void()>& clipPane)
{
    ClipVeil::shared() = ClipVeil::of(VeilCenter::shared());
    ClipboardModel& clip = ClipboardModel::shared();
    clip.lensOn = [] { return CopyLens::shared().on(); };
    clip.onText = [](const QString& text) { CopyLens::shared().saw(text); };
    ModeHooks::install(
        ModeRules::Extra::clipboard, [] { ClipboardModel::shared().modeStarted(); },
        [] { ClipboardModel::shared().modeStopped(); });
    ToolActions::set(QStringLiteral("Clipboard"), [] { ClipWindow::show(); });
    clipPane = [] { ClipWindow::show(); };
    clip.start();
}

// The Friday clock among the mode's extras, its film on the notch screen.
void startWrapped()
{
    ModeHooks::install(
        ModeRules::Extra::wrapped, [] { WrappedClock::shared().start(); },
        [] { WrappedClock::shared().stop(); });
    WrappedClock::shared().start();
}

// The house ears among the mode's extras and on the output route, started
// now; then the head nods on the pill queue's actionable pills.
void startEarsAndNods(std::function<void()>& route)
{
    ModeHooks::install(
        ModeRules::Extra::houseEars, [] { HouseEars::shared().start(); },
        [] { HouseEars::shared().stop(); });
    // the house ears check after whatever the route already calls (the tips' headphones)
    route = [before = route] {
        if (before)
            before();
        HouseEars::shared().check();
    };
    HouseEars::shared().start();
    TovoPills::shared().onActionable = [](bool actionable) { HeadNod::shared().pill(actionable); };
}

// Nearby computers, and their place among the mode's extras.
void startNearby()
{
    Nearby::shared().sideDropStart = [] { SideDrop::shared().start(); };
    Nearby::shared().sideDropStop = [] { SideDrop::shared().stop(); };
    ToolActions::set(QStringLiteral("Nearby"), [] { NearbyWindow::show(); });
    ModeHooks::install(
        ModeRules::Extra::nearby, [] { Nearby::shared().start(); },
        [] { Nearby::shared().stop(); });
    Nearby::shared().start();
}

void startTips()
{
    // the headphones tip offers the house ears only where they can listen
    Tips::classifierAvailable() = [] { return SoundClassifier::available(); };
    Tips::start();
}

// The desk timers, then the tool that opens their window with the notes.
void startWidgets()
{
    DeskTimers::shared().start();
    ToolActions::set(QStringLiteral("Notes"), [] { WidgetsWindow::show(); });
}

} // namespace DeskSetup
