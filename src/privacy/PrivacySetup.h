#pragma once

#include "privacy/BatteryForecast.h"
#include "privacy/CameraMirror.h"

#include <functional>
#include <optional>

struct PillActions;

// How the privacy code starts, in the steps the application's feature list
// runs; what it needs of the features above comes in as parameters.
namespace PrivacySetup {

// The veil, right after the welcome.
void startVeil();
// The power-cut watcher: its pills and the stage's power item.
void startRirirad();

// Its part of the pill actions' table, filled with the others at once.
void fillPillActions(PillActions& a);

// What the watches of the day read above this folder.
struct WatchLinks
{
    std::function<std::optional<MirrorAnchor>()> mirrorAnchor; // where the notch is
    std::function<std::optional<ForecastMeeting>()> upcoming;  // the calendar's next meeting
};
// The privacy watch, the camera mirror's place and the Bluetooth levels.
void startWatches(const WatchLinks& links);

} // namespace PrivacySetup
