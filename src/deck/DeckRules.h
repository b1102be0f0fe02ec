#pragma once

#include "deck/DeckCard.h"

#include <QDateTime>

#include <optional>

// Which card the open notch shows: pure, the snapshot and the dates passed in.
namespace DeckRules {

// The world at one open, in this order.
struct Inputs
{
    bool hasTrack = false;        // a current track, playing or paused
    bool playing = false;         // that track plays
    bool meetingSoon = false;     // the calendar chip has an event
    bool meetingStarting = false; // that event starts within 120 s
    bool timerRunning = false;    // a desk timer counts down or is paused
    bool call = false;            // an app holds the microphone for a call
    bool tovoOn = false;          // the Tovo feed has pulse rows to show
    bool tovoAlarm = false;       // one of those rows is an alarm
    bool veiled = false;          // the veil has a reason in force
    int hour = 12;                // 0…23 in the user's zone
    bool tovoShownToday = false;  // the deck opened on Tovo by itself today

    bool operator==(const Inputs&) const = default;
};

// The card the deck opens on. `momentSince` is when the current call or
// starting meeting began; none counts as the far future.
DeckCard atOpen(const Inputs& in, std::optional<DeckCard> chosen,
                const std::optional<QDateTime>& chosenAt,
                const std::optional<QDateTime>& momentSince);
// The card the Cards gesture reveals while a short moment card is up.
DeckCard underMoment(const Inputs& in, std::optional<DeckCard> chosen);

} // namespace DeckRules
