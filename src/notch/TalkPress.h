#pragma once

// The long press on the notch that starts voice talk, and the hold that
// shares the press with it: their timings, how far a finger may roll, and
// where a press may talk.
namespace TalkPress {

// Seconds at normal speed, multiplied by the slow-motion factor.
inline constexpr double holdRing = 0.06; // the hold's ring shows
inline constexpr double holdPeek = 0.28; // the hold peeks
inline constexpr double holdPin = 0.65;  // the hold pins the notch open, unless a talk is armed
inline constexpr double delay = 0.8;     // the long press talks

// Points from where the button went down.
inline constexpr double holdSlop = 4;  // past it the hold stops; the talk stays armed
inline constexpr double talkSlop = 16; // past it the talk is cancelled too

struct Where
{
    bool tovoOn = false;     // the Tovo switch
    bool full = false;       // the application's full mode
    bool open = false;       // the notch is open
    bool onCamera = false;   // the press is on the camera's strip
    bool railActive = false; // a rail gesture owns the notch
    bool operator==(const Where&) const = default;
};

// A press there arms the talk, and still talks when the delay is over.
bool talks(const Where& where);

struct Cancels
{
    bool hold = false;
    bool talk = false;
    bool operator==(const Cancels&) const = default;
};

// What a pointer that moved `distance` points with the button down cancels.
Cancels cancels(double distance);

} // namespace TalkPress
