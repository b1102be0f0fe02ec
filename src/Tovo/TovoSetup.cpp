#include "Tovo/TovoSetup.h"

#include "Desk/DeskClock.h"
#include "Desk/calendar/MeetingCardHooks.h"
#include "Desk/lane/AILane.h"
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
#include "Tovo/live/TovoLive.h"
#include "Tovo/replies/ReplyWindow.h"
#include "Tovo/sales/EventWatch.h"
#include "Tovo/sales/LeadWatch.h"
#include "Tovo/sales/LeadWindow.h"
#include "Tovo/sales/MeetingWatch.h"
#include "Tovo/sales/SitesWindow.h"
#include "Tovo/sales/SlipWindow.h"
#include "Tovo/sales/StockWindow.h"
#include "Tovo/sales/views/BuyerBlock.h"
#include "pills/LensWindow.h"
#include "pills/PillActions.h"
#include "pills/ToolActions.h"
#include "pills/TovoPills.h"
#include "privacy/VeilHotkey.h"
#include "settings/ModeHooks.h"
#include "settings/ModeRules.h"

#include <QLocale>

namespace TovoSetup {
namespace {

// The web enquiries, first of the live loop's watchers, with their pills for
// 20 s, then the site events; the Units, Construction, slip and Connection tools.
void startSales(TovoLive& live)
{
    LeadWatch::shared().onLead = [](const LeadDTO& lead) {
        const PillContent content(lead);
        TovoPills::shared().offer(content, 20);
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

// The ask bar: the screen it sits under, the reply drafts that it and the
// reply window open, its hot keys (nothing in the simple mode) and the tools
// that open it.
void startAskBar()
{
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
void startLens(std::function<std::optional<QString>(bool veiled)>& lensLine)
{
    TovoLens& lens = TovoLens::shared();
    lens.onPeek = [] {
        const PillContent content(LensPill{});
        TovoPills::shared().offer(content, 6);
    };
    VeilHotkey::register_(2, 37, [] {
        if (OmbryModes::current() == OmbryMode::full)
            TovoLens::shared().trigger();
    });
    lensLine = [](bool veiled) { return TovoLens::shared().peekLine(veiled); };
    PillActions& actions = TovoPills::shared().actions;
    actions.lensAnswering = [] {
        return std::holds_alternative<TovoLens::Answer>(TovoLens::shared().phase());
    };
    LensWindow::card() = [](QWidget* parent) { return new LensCard(parent); };
}

} // namespace

// The platform's part of the launch: the kept session, reply pills, the live
// loop's mode, sleep and lock hooks, and the loop last.
void start(const Links& links)
{
    TovoHub::shared().restore();
    TovoLive& live = TovoLive::shared();
    live.onArrival = [](const ReplyDTO& message) {
        const PillContent content(message);
        TovoPills::shared().offer(content, 10);
    };
    const auto modeChanged = [] { TovoLive::shared().modeChanged(); };
    const auto stopTools = [modeChanged] {
        modeChanged();
        if (AskBar::shared().shown())
            AskBar::shared().close();
    };
    ModeHooks::install(ModeRules::Extra::tovo, modeChanged, stopTools);
    live.locked = links.locked;
    links.pauseLive = [] { TovoLive::shared().sleep(); };
    links.wakeLive = [] { TovoLive::shared().wake(); };
    startSales(live);
    startAskBar();
    startLens(links.lensLine);
    live.start();
}

// The Calendar window's and the meeting card's view of the platform's
// buyers, through the meeting watch.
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
        TovoPills::shared().offer(content, seconds);
    };
    watch.start();
}

// The pills of finished construction phases, for 14 s.
void startSiteEvents()
{
    EventWatch::shared().onPill = [](const SitePill& pill) {
        const PillContent content(pill);
        TovoPills::shared().offer(content, 14);
    };
}

void fillPillActions(PillActions& a)
{
    a.showLens = [] { LensWindow::show(); };
    a.showReply = [](const ReplyDTO& reply) { ReplyWindow::show(reply); };
    a.heldLead = [](qint64 id) { return LeadWatch::shared().lead(id); };
    a.showLead = [](const LeadDTO& lead) { LeadWindow::show(lead); };
    a.showSites = [] { SitesWindow::show(); };
    a.webURL = [](const QString& anchor) { return TovoLive::shared().webURL(anchor); };
}

LaneHooks laneMissions()
{
    return LaneMissions::hooks(TovoHub::shared(), TovoLive::shared());
}

std::optional<ReplyDTO> reply(const QString& id)
{
    for (const ReplyDTO& r : TovoLive::shared().replies())
        if (r.id == id)
            return r;
    return std::nullopt;
}

QString language()
{
    return AskRules::language(QLocale::system().uiLanguages());
}

} // namespace TovoSetup
