#pragma once

#include "Desk/lane/LaneHooks.h"
#include "Desk/screen/NumberGrab.h"
#include "pills/PillContent.h"
#include "pills/ReplyDTO.h"
#include "privacy/BatteryForecast.h"

#include <QDateTime>

#include <functional>
#include <optional>
#include <vector>

class QGraphicsObject;
struct PillActions;
struct AudioSink;

// How the Desk starts, in the steps the application's feature list runs.
// What a step needs of the shell, the settings window or a feature above the
// Desk comes in as a parameter: a function it reads, or the hook it fills.
namespace DeskSetup {

// After the first frame.
struct ConnectivityLinks
{
    std::function<bool()> locked;           // the screen lock
    std::function<void()> openWifiSettings; // the settings window on Guest Wi-Fi
};
void wireConnectivity(const ConnectivityLinks& links);
struct ListeningLinks
{
    std::function<bool(const AudioSink&)> headphones; // the volume's route
    std::function<QString()> language;                // the desktop's language, as the ask reads it
};
void wireListening(const ListeningLinks& links);
// `shell`: the notch panel and its live shape.
void wireScreenTools(NumberGrab::Links shell);

// The day.
void startCalendar();
void startNotion();
struct JournalLinks
{
    std::function<bool()> locked; // the screen lock, and its changes while `context` lives
    std::function<void(QObject* context, std::function<void()> changed)> lockChanged;
    std::function<std::optional<int>()> charge;                              // the notch's battery
    std::function<void(const QString& title, const QString& artist)>& track; // the notch's hook
    // the platform's replies and account, and the notch's pill view
    std::function<std::optional<ReplyDTO>(const QString& id)> reply;
    std::function<void(const ReplyDTO&)> openReply;
    std::function<void()> openAccount;
    std::function<QGraphicsObject*(const PillContent&, std::function<void()> onTap)> pillView;
};
void startJournal(const JournalLinks& links);
struct LaneLinks
{
    std::function<bool()> tovoOn;        // the platform's switch
    std::function<LaneHooks()> missions; // the platform's hooks, with the switch on
    // the agent veil's dates and its news of the sessions
    std::function<void(std::function<std::vector<QDateTime>()>)> veilSource;
    std::function<void()> sessionsChanged;
};
void startLane(const LaneLinks& links);
void wireCallEars();
void startDrain();
// The next timed meeting of the calendar, for the Bluetooth forecast.
std::optional<ForecastMeeting> nextMeeting();

// Its part of the pill actions' table, filled with the others at once; the journal's
// and the lane's actions are set as those start.
void fillPillActions(PillActions& a);

// The watchers. `clipPane`: the shelf pane's way to the clipboard window.
void startClipboard(std::function<void()>& clipPane);
void startWrapped();
// `route`: the controller's hook at every change of the output route.
void startEarsAndNods(std::function<void()>& route);
void startNearby();
void startTips();
void startWidgets();

} // namespace DeskSetup
