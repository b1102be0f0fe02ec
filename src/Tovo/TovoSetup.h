#pragma once

#include "Desk/lane/LaneHooks.h"
#include "pills/ReplyDTO.h"

#include <QString>

#include <functional>
#include <optional>

struct PillActions;

// How the Tovo platform starts, in the steps the application's feature list
// runs, and what the Desk below it reaches of the platform. What a step needs
// of the shell or of the cards comes in as a parameter: a function it reads,
// or the hook it fills.
namespace TovoSetup {

struct Links
{
    std::function<bool()> locked; // the screen lock
    // the lock's hooks for the live loop: asleep and woken
    std::function<void()>& pauseLive;
    std::function<void()>& wakeLive;
    std::function<std::optional<QString>(bool veiled)>& lensLine; // the pill row's lens line
};
// After the first frame, with the switch on at launch: the platform's part.
void start(const Links& links);

// The day.
void wireMeetings();
void startMeetingWatch();
void startSiteEvents(); // with the switch on at launch

// Its part of the pill actions' table, filled with the others at once.
void fillPillActions(PillActions& a);

// What the Desk reaches: the lane's hooks over the hub and the live loop, a
// reply of the live feed, and the user's language as the ask reads it.
LaneHooks laneMissions();
std::optional<ReplyDTO> reply(const QString& id);
QString language();

} // namespace TovoSetup
