#include "app/AppDelegate.h"

#include "Desk/DeskSources.h"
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
#include "Desk/calendar/MeetingCardHooks.h"
#include "Desk/calendar/MeetingDrain.h"
#include "Desk/calendar/MeetingPillText.h"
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
#include "Desk/screen/NumberGrab.h"
#include "Desk/screen/NumbersWindow.h"
#include "Desk/screen/WatchDone.h"
#include "Desk/widgets/WidgetsWindow.h"
#include "Desk/wifi/WifiQRWindow.h"
#include "Desk/wrapped/WrappedClock.h"
#include "Desk/wrapped/WrappedWindow.h"
#include "Tovo/account/TovoWindow.h"
#include "Tovo/ask/AskBar.h"
#include "Tovo/ask/AskLinks.h"
#include "Tovo/ask/AskRules.h"
#include "Tovo/connection/TovoHub.h"
#include "Tovo/connection/TovoStatus.h"
#include "Tovo/drafts/ReplyDrafts.h"
#include "Tovo/health/views/HealthWindow.h"
#include "Tovo/lens/LensCard.h"
#include "Tovo/lens/TovoLens.h"
#include "Tovo/live/LaneMissions.h"
#include "Tovo/live/ReplySources.h"
#include "Tovo/live/TovoLive.h"
#include "Tovo/replies/ReplyWindow.h"
#include "Tovo/sales/EventWatch.h"
#include "Tovo/sales/LeadRules.h"
#include "Tovo/sales/LeadWatch.h"
#include "Tovo/sales/LeadWindow.h"
#include "Tovo/sales/MeetingWatch.h"
#include "Tovo/sales/SiteRules.h"
#include "Tovo/sales/SitesWindow.h"
#include "Tovo/sales/SlipWindow.h"
#include "Tovo/sales/StockWindow.h"
#include "Tovo/sales/views/BuyerBlock.h"
#include "app/LiveFeeds.h"
#include "cards/Dov2Hooks.h"
#include "cards/Welcome.h"
#include "cards/views/AllCard.h"
#include "cards/views/ClipPane.h"
#include "cards/views/TovoPillView.h"
#include "deck/views/SettingsEarWord.h"
#include "history/ClipboardModel.h"
#include "media/SystemVolume.h"
#include "media/VolumeKeys.h"
#include "notch/NotchState.h"
#include "pills/LensWindow.h"
#include "pills/StageCenter.h"
#include "pills/StageCore.h"
#include "pills/StageRim.h"
#include "pills/ToolActions.h"
#include "pills/TovoPills.h"
#include "platform/ClientWindows.h"
#include "platform/FileManager.h"
#include "platform/FrontApp.h"
#include "platform/PointerWatch.h"
#include "platform/SessionEvents.h"
#include "platform/SoundClassifier.h"
#include "platform/WindowList.h"
#include "platform/wayland/WaylandConnection.h"
#include "privacy/Battery.h"
#include "privacy/BluetoothWatch.h"
#include "privacy/CallBar.h"
#include "privacy/CameraMirror.h"
#include "privacy/CaptureSensors.h"
#include "privacy/MicMute.h"
#include "privacy/PrivacyWatch.h"
#include "privacy/Ririrad.h"
#include "privacy/VeilCenter.h"
#include "privacy/VeilHotkey.h"
#include "privacy/VeilShyPanel.h"
#include "selftest/FrameBench.h"
#include "settings/ModeHooks.h"
#include "settings/ModeRules.h"
#include "settingswindow/AboutPage.h"
#include "settingswindow/SettingsWindow.h"
#include "shelf/ShelfOut.h"
#include "shelf/WindowStash.h"
#include "shell/AgentVeil.h"
#include "shell/Displays.h"
#include "shell/LockPresence.h"
#include "shell/NotchController.h"
#include "shell/ShellDoctor.h"
#include "ui/EditMenu.h"
#include "ui/Inks.h"
#include "ui/MT.h"
#include "update/InstallCopy.h"
#include "update/Updater.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace {

// The stage's inputs, its three own sources and its start.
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

// The AI lane: its pills (20 s at rank 2 for a session that needs the user,
// else 10 s), the platform's hooks while the platform runs, the terminal a
// tap or "Show" brings forward, the agent veil's dates, its window, its
// place among the mode's extras and its start.
void startLane()
{
    AILane& lane = AILane::shared();
    lane.onPill = [](const LanePill& pill) {
        const bool needsYou = pill.symbol == QLatin1String("hand.raised.fill");
        const PillContent content(pill);
        TovoPills::shared().offer(content, needsYou ? 20 : 10, StageCore::rank(content));
    };
    if (TovoSwitch::on())
        lane.hooks = LaneMissions::hooks(TovoHub::shared(), TovoLive::shared());
    else
        lane.hooks.tovoOn = [] { return TovoSwitch::on(); };
    lane.showTerminal = &activateTerminal;
    PillActions& a = TovoPills::shared().actions;
    a.terminal = [](const std::optional<QString>& term) { return ClaudeHooks::bundle(term); };
    a.activateApp = &activateTerminal;
    a.openAI = [] { AILaneWindow::show(); };
    ToolActions::set(QStringLiteral("Claude"), [] { AILaneWindow::show(); });

    AgentVeil::setSource([] {
        AgentVeil::Dates working;
        for (const LaneSession& s : AILane::shared().sessions())
            if (std::holds_alternative<LaneSession::Working>(s.state))
                working.push_back(s.since);
        return working;
    });
    QObject::connect(&lane, &AILane::sessionsChanged, qApp, [] { AgentVeil::sessionsChanged(); });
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
    // the subtitles sit under the notch's screen
    SubtitlePanel::shared().links().notchScreen = [] { return Displays::notchScreen(); };
}

// The power-cut watcher: its pills and the stage's power item.
void startRirirad()
{
    Ririrad& watcher = Ririrad::shared();
    watcher.onPill = [](const PowerPill& pill) {
        const PillContent content(pill);
        TovoPills::shared().offer(content, 12, StageCore::rank(content));
    };
    watcher.onStage = [] { StageCenter::shared().refresh(); };
    watcher.start();
}

// The journal's watch, after the stage: the one lock source, the charge, the
// network, calls and tracks all reach it from here.
void startJournal(const QPointer<NotchController>& controller)
{
    FilWatch& watch = FilWatch::shared();
    LockPresence& presence = LockPresence::shared();
    watch.screenLocked = [] { return LockPresence::shared().locked(); };
    QObject::connect(&presence, &LockPresence::lockedChanged, &watch, [&watch] {
        if (LockPresence::shared().locked())
            watch.lock();
        else
            watch.unlock();
    });
    watch.charge = [controller]() -> std::optional<int> {
        return controller ? controller->battery().level() : std::nullopt;
    };
    Ririrad::shared().onNetwork = [](bool up) { FilWatch::shared().network(up); };
    PrivacyWatch::shared().onCallState = [](bool active) { FilWatch::shared().callState(active); };
    if (controller)
        controller->trackHook = [](const QString& title, const QString& artist) {
            FilWatch::shared().track(title, artist);
        };
    watch.start();

    FilHooks& hooks = FilPresenter::hooks();
    hooks.reply = [](const QString& id) -> std::optional<ReplyDTO> {
        for (const ReplyDTO& r : TovoLive::shared().replies())
            if (r.id == id)
                return r;
        return std::nullopt;
    };
    hooks.openReply = [](const ReplyDTO& reply) { ReplyWindow::show(reply); };
    hooks.openAccount = [] { TovoWindow::show(); };
    hooks.openMeeting = [](const QString& id) { MeetingWindow::show(id); };
    hooks.pillView = [](const PillContent& content, std::function<void()> onTap) {
        return new TovoPillRow(content, std::move(onTap), TovoPillRow::Inputs{});
    };
    TovoPills::shared().actions.openFil = [] { FilWindow::show(); };
    ToolActions::set(QStringLiteral("Last 24 h"), [] { FilWindow::show(); });
}

// The ask bar: the screen it sits under, the reply drafts that it and the
// reply window open, its hot keys (nothing in the simple mode) and the tools
// that open it.
void startAskBar()
{
    AskLinks::notchScreen() = [] { return Displays::notchScreen(); };
    AskLinks::draftReply() = [](const QString& source, const std::optional<Grab::Target>& target) {
        ReplyDrafts::show(source, target);
    };
    ReplyWindow::drafts() = [](const ReplyDTO& reply) { ReplyDrafts::show(reply); };
    const auto open = [](AskModel::Mode mode) {
        return [mode] {
            if (OmbryModes::current() == OmbryMode::full)
                AskBar::shared().toggle(mode);
        };
    };
    VeilHotkey::register_(3, 40, open(AskModel::Mode::ask));
    VeilHotkey::register_(4, 45, open(AskModel::Mode::capture));
    ToolActions::set(QStringLiteral("Ask TOVO"),
                     [] { AskBar::shared().toggle(AskModel::Mode::ask); });
    ToolActions::set(QStringLiteral("Capture"),
                     [] { AskBar::shared().toggle(AskModel::Mode::capture); });
}

// The lens: its hot key (nothing in the simple mode), its pill for 6 s with
// the peek line, and its card in the lens window while it holds an answer.
void startLens()
{
    TovoLens& lens = TovoLens::shared();
    lens.onPeek = [] {
        const PillContent content(LensPill{});
        TovoPills::shared().offer(content, 6, StageCore::rank(content));
    };
    VeilHotkey::register_(2, 37, [] {
        if (OmbryModes::current() == OmbryMode::full)
            TovoLens::shared().trigger();
    });
    TovoPillRow::texts().lensLine = [](bool veiled) { return TovoLens::shared().peekLine(veiled); };
    PillActions& actions = TovoPills::shared().actions;
    actions.lensAnswering = [] {
        return std::holds_alternative<TovoLens::Answer>(TovoLens::shared().phase());
    };
    LensWindow::card() = [](QWidget* parent) { return new LensCard(parent); };
}

// The web enquiries, first of the live loop's watchers, with their pills for
// 20 s, then the site events; the Units, Construction, slip and Connection tools.
void startSales(TovoLive& live)
{
    LeadWatch::shared().onLead = [](const LeadDTO& lead) {
        const PillContent content(lead);
        TovoPills::shared().offer(content, 20, StageCore::rank(content));
    };
    live.watchers.leads = [](const QString& token) { return LeadWatch::shared().poll(token); };
    live.watchers.events = [](const QString& token) { return EventWatch::shared().poll(token); };
    live.watchers.missions = [](const QString& token) {
        return AILane::shared().pollMissions(token);
    };
    ToolActions::set(QStringLiteral("Units"), [] { StockWindow::show(); });
    ToolActions::set(QStringLiteral("Construction"), [] { SitesWindow::show(); });
    ToolActions::set(QStringLiteral("Connection"), [] { HealthWindow::show(); });
    ToolActions::set(QStringLiteral("Read a slip"), [] { SlipWindow::choose(); });
}

// The pills of finished construction phases, for 14 s.
void startSiteEvents()
{
    EventWatch::shared().onPill = [](const SitePill& pill) {
        const PillContent content(pill);
        TovoPills::shared().offer(content, 14, StageCore::rank(content));
    };
}

// The platform's part of the launch: the kept session, reply pills, the live
// loop's mode, sleep and lock hooks, and the loop last.
void startTovo()
{
    TovoHub::shared().restore();
    TovoLive& live = TovoLive::shared();
    live.onArrival = [](const ReplyDTO& message) {
        const PillContent content(message);
        TovoPills::shared().offer(content, 10, StageCore::rank(content));
    };
    const auto modeChanged = [] { TovoLive::shared().modeChanged(); };
    const auto stopTools = [modeChanged] {
        modeChanged();
        if (AskBar::shared().shown())
            AskBar::shared().close();
    };
    ModeHooks::install(ModeRules::Extra::tovo, modeChanged, stopTools);
    live.locked = [] { return LockPresence::shared().locked(); };
    LockPresence::shared().pauseLive = [] { TovoLive::shared().sleep(); };
    LockPresence::shared().wakeLive = [] { TovoLive::shared().wake(); };
    startSales(live);
    startAskBar();
    startLens();
    live.start();
}

// What a tapped pill reaches. Targets whose windows and services are not
// built yet keep an empty hook and do nothing.
void fillPillActions()
{
    PillActions& a = TovoPills::shared().actions;
    a.event = [](const QString& id) -> std::optional<PillActions::Event> {
        const std::optional<DeskEvent> event = CalendarModel::shared().event(id);
        if (!event)
            return std::nullopt;
        return PillActions::Event{event->link ? std::optional(event->link->url) : std::nullopt};
    };
    a.copy = [](const QString& text) { ClipboardModel::shared().copy(text); };
    a.unstash = [](const QString& id) { WindowStash::shared().restore(id); };
    a.front = [](qint32 pid) { ClientWindows::activate(pid); };
    a.reveal = [](const QString& path) { FileManager::reveal(path); };
    a.nearbyAccept = [](const QString& id) { Nearby::shared().accept(id); };
    a.playClip = [](const QString& path) { ClipPlayer::shared().play(path); };
    a.showLens = [] { LensWindow::show(); };
    a.showReply = [](const ReplyDTO& reply) { ReplyWindow::show(reply); };
    a.heldLead = [](qint64 id) { return LeadWatch::shared().lead(id); };
    a.showLead = [](const LeadDTO& lead) { LeadWindow::show(lead); };
    TovoPillRow::texts().leadAgo = &LeadRules::ago;
    a.showSites = [] { SitesWindow::show(); };
    TovoPillRow::texts().siteLine = &SiteRules::pillLine;
    a.micMute = [] { MicMute::shared().mute(); };
    a.micUnmute = [] { MicMute::shared().unmute(QStringLiteral("tap")); };
    // Linux asks no permission for Bluetooth: bluetoothAllow stays empty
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
    a.update = [] { Updater::shared().update(); };
    a.callNotes = [] { CallEars::shared().startNotes(); };
    a.callTodos = [] { CallTodosWindow::show(); };
    a.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    a.meetingLink = [](const QUrl& url) { return MeetingLink::serviceOf(url).has_value(); };
    a.webURL = [](const QString& anchor) { return TovoLive::shared().webURL(anchor); };
    a.beep = [] { QApplication::beep(); };
    SettingsWindow::fillPillActions(a);
    AboutBadge::wire(Updater::shared(), InstallCopy::shared());
}

// The welcome's way to the controller, and what the tools and tiles of the
// cards reach; tools whose features are not here yet stay without a hook.
void wireCards(const QPointer<NotchController>& controller)
{
    struct Door final : NotchDoor
    {
        QPointer<NotchController> c;
        bool welcomeAllowed() const override { return c && c->welcomeAllowed(); }
        void warmUp() override
        {
            if (c)
                c->warmUp();
        }
        void coolDown() override
        {
            if (c)
                c->coolDown();
        }
        // held while the welcome runs, so a resting pointer's hover cannot close it
        void openNotch() override
        {
            if (c)
                c->pinOpen(QStringLiteral("welcome"));
        }
        void closeNotch() override
        {
            if (!c)
                return;
            c->unpin(QStringLiteral("welcome"));
            c->close();
        }
    };
    static Door door;
    door.c = controller;
    Dov2Hooks::setDoor(&door, controller.data());
    ToolActions::set(QStringLiteral("Mirror"), [] {
        CameraMirror& mirror = CameraMirror::shared();
        if (mirror.running())
            mirror.stop(std::nullopt);
        else
            mirror.start();
    });
    AllCard::Hooks& tiles = AllCard::hooks();
    tiles.stepAside = [controller] {
        if (controller)
            controller->stepAside();
    };
    tiles.mirrorRunning = [] { return CameraMirror::shared().running(); };
    tiles.discover = [] { SettingsWindow::shared().show(SettingsPage::discover); };
    ToolActions::set(QStringLiteral("Settings"), [] { SettingsWindow::shared().show(); });
    tiles.own = [](const QString& item) {
        if (item == QLatin1String("Veil"))
            VeilCenter::shared().hotkey();
        else if (item == QLatin1String("AirPods"))
            BluetoothWatch::shared().showLevels();
    };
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

// The Calendar window's and the meeting card's view of the platform's
// buyers, through the meeting watch; the Calendar tool.
void wireMeetings()
{
    MeetingCardHooks& hooks = MeetingCardHooks::shared();
    hooks.tovoOn = [] { return TovoSwitch::on(); };
    hooks.buyerBlock = [](const DeskEvent& event, bool veiled) -> QWidget* {
        return new BuyerBlock(event, veiled, {});
    };
    hooks.hasBuyer = [](const QString& id) { return !MeetingWatch::shared().match(id).isNobody(); };
    hooks.shown = [](const DeskEvent& event) {
        // the simple mode leaves the platform out: no brief is asked for
        MeetingWatch& watch = MeetingWatch::shared();
        if (watch.match(event.id).asOne() && ModeRules::allows(ModeRules::Extra::tovo))
            watch.fetchBrief(event);
    };
    hooks.buyersChanged = [](QObject* context, std::function<void()> changed) {
        QObject::connect(&MeetingWatch::shared(), &BuyerSource::matchesChanged, context,
                         std::move(changed));
    };
    ToolActions::set(QStringLiteral("Calendar"), [] { DeskWindow::show(); });
    ToolActions::set(QStringLiteral("Photo → event"), [] { PhotoEventsWindow::choose(); });
}

// The meeting watch, with or without the Tovo switch: its pills for 20 s
// when the meeting is starting, 12 s ten minutes ahead; it follows the
// calendar, which has started.
void startMeetingWatch()
{
    MeetingWatch& watch = MeetingWatch::shared();
    watch.onPill = [](const MeetingPill& pill) {
        const PillContent content(pill);
        const double seconds = pill.phase == DeskClock::Phase::starting ? 20 : 12;
        TovoPills::shared().offer(content, seconds, StageCore::rank(content));
    };
    watch.start();
}

// The phone link reads the lock; the guest Wi-Fi card sits under the notch's
// screen and sends the user to its settings page when it knows no network.
void wireConnectivity()
{
    PhoneLink::shared().locked = [] { return LockPresence::shared().locked(); };
    WifiQRWindow::Services& wifi = WifiQRWindow::services();
    wifi.screen = [] { return Displays::notchScreen(); };
    wifi.openSettings = [] { SettingsWindow::shared().show(SettingsPage::wifi); };
    ToolActions::set(QStringLiteral("Wi-Fi QR"), [] { WifiQRWindow::show(false); });
}

// The window stash on the notch's own pointer watch and screen, with its
// tool and its place among the mode's extras.
void startStash(PointerWatch* pointer)
{
    WindowStash& stash = WindowStash::shared();
    stash.screen = []() -> std::optional<WindowStashRules::Screen> {
        const QScreen* s = Displays::notchScreen();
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

// The screen tools: "Done?" watches the window in front until the mode's
// switch or a second tap stops it; "Numbers" reads the notch's screen without
// the panel's live shape and shows its card there.
void wireScreenTools(const QPointer<NotchController>& controller)
{
    ModeHooks::install(
        ModeRules::Extra::doneWatch, [] {}, [] { WatchDone::shared().stop(); });
    ToolActions::set(QStringLiteral("Done?"), [] { WatchDone::shared().toolTapped(); });
    NumbersWindow::services().screen = [] { return Displays::notchScreen(); };
    NumberGrab::Links& links = NumberGrab::links();
    links.panel = [controller]() -> QWidget* {
        return controller ? &controller->panel() : nullptr;
    };
    links.liveShape = [controller]() -> std::optional<QRectF> {
        if (!controller || !controller->panel().isVisible())
            return std::nullopt;
        return controller->liveShapeRect();
    };
    ToolActions::set(QStringLiteral("Numbers"), [] { NumberGrab::shared().toolTapped(); });
}

// The desk timers, then the tool that opens their window with the notes.
void startWidgets()
{
    DeskTimers::shared().start();
    ToolActions::set(QStringLiteral("Notes"), [] { WidgetsWindow::show(); });
}

// The Friday clock among the mode's extras, its film on the notch screen.
void startWrapped()
{
    WrappedWindow::notchScreen() = [] { return Displays::notchScreen(); };
    ModeHooks::install(
        ModeRules::Extra::wrapped, [] { WrappedClock::shared().start(); },
        [] { WrappedClock::shared().stop(); });
    WrappedClock::shared().start();
}

// The audio kit's headphones are the volume display's; the prompter falls
// back on the desktop's language, sits under the notch's screen and opens
// from its tool; the hold watch starts from its tool and stops with the mode.
void wireListening()
{
    AudioDevices::headphonesOf() = [](const AudioSink& sink) {
        return SystemVolume::routeOf(sink).headphones;
    };
    Prompter::language() = [] { return AskRules::language(QLocale::system().uiLanguages()); };
    PrompterPanel::shared().links().notchScreen = [] { return Displays::notchScreen(); };
    ToolActions::set(QStringLiteral("Prompter"), [] { Prompter::shared().toolTapped(); });
    ToolActions::set(QStringLiteral("On hold"), [] { HoldWatch::shared().toolTapped(); });
    ModeHooks::install(ModeRules::Extra::holdWatch, {}, [] {
        if (HoldWatch::shared().watching())
            HoldWatch::shared().stop();
    });
}

// The house ears among the mode's extras and on the output route, started
// now; then the head nods on the pill queue's actionable pills.
void startEarsAndNods(const QPointer<NotchController>& controller)
{
    ModeHooks::install(
        ModeRules::Extra::houseEars, [] { HouseEars::shared().start(); },
        [] { HouseEars::shared().stop(); });
    // the house ears check after whatever the route already calls (the tips' headphones)
    if (controller)
        controller->routeHook = [before = controller->routeHook] {
            if (before)
                before();
            HouseEars::shared().check();
        };
    HouseEars::shared().start();
    TovoPills::shared().onActionable = [](bool actionable) { HeadNod::shared().pill(actionable); };
}

// The clipboard poll with the copy lens behind it, its place among the mode's
// extras, and the tool and the shelf pane that open its window.
void startClipboard()
{
    ClipVeil::shared() = ClipVeil::of(VeilCenter::shared());
    ClipboardModel& clip = ClipboardModel::shared();
    clip.lensOn = [] { return CopyLens::shared().on(); };
    clip.onText = [](const QString& text) { CopyLens::shared().saw(text); };
    ModeHooks::install(
        ModeRules::Extra::clipboard, [] { ClipboardModel::shared().modeStarted(); },
        [] { ClipboardModel::shared().modeStopped(); });
    ToolActions::set(QStringLiteral("Clipboard"), [] { ClipWindow::show(); });
    ClipPane::openWindow() = [] { ClipWindow::show(); };
    clip.start();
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

} // namespace

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent)
{}

AppDelegate::~AppDelegate() = default;

void AppDelegate::launched()
{
    MT::startObserving();
    NotchController::benchFactory() = [](NotchHostingView* host, std::function<void(bool)> setOpen,
                                         std::function<bool()> isMoving, int cycles) {
        auto bench = std::make_unique<FrameBench>(host, std::move(setOpen), std::move(isMoving),
                                                  FrameBench::Switches::fromEnvironment(),
                                                  FrameBench::Services{});
        bench->run(cycles);
        return std::unique_ptr<QObject>(std::move(bench));
    };
    // the stash shares the controller's pointer watch
    NotchServices services = NotchServices::system();
    PointerWatch* pointer = services.pointer.get();
    m_controller = std::make_unique<NotchController>(std::move(services));
    m_controller->start();
    m_controller->talkHook = [] { AskBar::shared().talk(); };
    m_controller->openedHook = [] { NotionModel::shared().refreshIfStale(); };
    m_controller->routeHook = [] { Tips::checkHeadphones(); };
    QPointer<NotchController> controller(m_controller.get());
    Dov2Hooks::setController(m_controller.get(), m_controller.get());
    ModeHooks::setControllerHook([controller] {
        if (controller)
            controller->modeChanged();
    });
    Displays::onPrefsChanged() = [controller] {
        if (controller)
            controller->displaysChanged();
    };
    watchScreens();
    // the rest waits for the closed notch's first frame, one step a turn
    m_controller->afterFirstFrame([this, pointer] {
        startKeysAndCards();
        m_controller->afterFirstFrame([this, pointer] {
            startDay();
            m_controller->afterFirstFrame([this, pointer] { startWatchers(pointer); });
        });
    });
}

// The hot keys, the media keys, the cards and the pill actions: what a
// first key press or hover reaches.
void AppDelegate::startKeysAndCards()
{
    EditMenu::install();
    MenuTarget::shared().onOpenSettings = [this] { reopen(); };
    QPointer<NotchController> controller(m_controller.get());
    VolumeKeys::shared().onKey = [controller](VolumeKey key, bool fine) {
        using K = NotchController::VolumeKey;
        if (controller)
            controller->volumeKey(key == VolumeKey::up     ? K::up
                                  : key == VolumeKey::down ? K::down
                                                           : K::mute,
                                  fine);
    };
    VolumeKeys::shared().start();
    // the welcome comes here; the veil right after it
    wireCards(controller);
    Welcome::shared().launched();
    VeilCenter::shared().start();

    TovoPills::shared().notchOpen = [controller] {
        return controller && controller->state().expanded();
    };
    fillPillActions();
    wireConnectivity();
    wireListening();
    wireScreenTools(controller);
    // the Tovo block runs only with the switch on at launch
    if (TovoSwitch::on())
        startTovo();
}

// The calendar and what follows it, the stage and the day's watchers.
void AppDelegate::startDay()
{
    QPointer<NotchController> controller(m_controller.get());
    // the calendar, then the Notion model, whose items join the calendar's
    // lookups; the meeting watch sets the calendar's onChange
    CalendarModel::shared().start();
    startNotion();
    wireMeetings();
    startMeetingWatch();
    startStage();
    startJournal(controller);
    startLane();
    wireCallEars();
    startRirirad();
    if (TovoSwitch::on())
        startSiteEvents();
    PrivacyWatch::shared().start();
    CameraMirror::shared().anchor = [controller] {
        return controller ? MirrorAnchor::of(Displays::notchScreen(),
                                             controller->state().notchSize().height(),
                                             &controller->panel())
                          : std::nullopt;
    };
    BluetoothWatch::upcoming() = [] {
        const std::optional<DeskEvent> next = MeetingRules::nextTimed(
            CalendarModel::shared().events(), QDateTime::currentDateTimeUtc());
        return next ? std::optional(ForecastMeeting{next->title, next->start, next->end})
                    : std::nullopt;
    };
    BluetoothWatch::shared().start();
    MeetingDrain::shared().start();
}

// The clipboard, the stash, the extras, the feeds of the closed notch, the
// lock, the settings' shortcut, the session and the updater.
void AppDelegate::startWatchers(PointerWatch* pointer)
{
    QPointer<NotchController> controller(m_controller.get());
    // in a Wayland session the start line tells which of our services the
    // compositor offers; elsewhere nothing is opened
    WaylandConnection::shared();
    startClipboard();
    startStash(pointer);
    startWrapped();
    startEarsAndNods(controller);
    startNearby();
    // the headphones tip offers the house ears only where they can listen
    Tips::classifierAvailable() = [] { return SoundClassifier::available(); };
    Tips::start();
    ShelfOut::purge(QDateTime::currentDateTime());
    startWidgets();
    // the call bar, the stage's mute and the desk timers reach the closed notch
    LiveFeeds::shared().wire(*m_controller);

    AgentVeil::observe();
    LockPresence::shared().onUnlock = [controller] {
        if (controller)
            controller->doctor(QStringLiteral("Unlock"));
    };
    LockPresence::shared().start();
    SettingsEarWord::onOpen() = [] { SettingsWindow::shared().show(); };
    SettingsWindow::installShortcut();
    ShellDoctor::shared().runNow = [controller] {
        if (controller)
            controller->doctor(QStringLiteral("Checked by hand"));
    };
    watchWake();

    Updater::shared().start();
}

void AppDelegate::reopen()
{
    SettingsWindow::shared().show();
}

void AppDelegate::watchScreens()
{
    const auto changed = [this] {
        if (m_controller)
            m_controller->displaysChanged();
    };
    const auto follow = [this, changed](QScreen* s) {
        connect(s, &QScreen::geometryChanged, this, changed);
        connect(s, &QScreen::availableGeometryChanged, this, changed);
    };
    for (QScreen* s : QGuiApplication::screens())
        follow(s);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [follow, changed](QScreen* s) {
        follow(s);
        changed();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, changed);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, changed);
}

void AppDelegate::watchWake()
{
    SessionEvents& events = SessionEvents::shared();
    const auto later = [this](const QString& why) {
        QTimer::singleShot(1500, this, [this, why] {
            if (!m_controller)
                return;
            m_controller->reposition();
            m_controller->doctor(why);
        });
    };
    connect(&events, &SessionEvents::woke, this, [later] { later(QStringLiteral("Wake")); });
    connect(&events, &SessionEvents::screensWoke, this,
            [later] { later(QStringLiteral("Screens woke")); });
    events.start();
}
