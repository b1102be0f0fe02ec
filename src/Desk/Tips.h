#pragma once

#include "pills/NotePill.h"

#include <functional>

class Defaults;
class WorkQueue;

// Two one-time tips: the call helps when a call starts, the house ears when
// headphones come on. Each is shown once, only while tips are on, never in
// Simple mode, and never for a help the user already switched on.
namespace Tips {

inline constexpr double firstCheckAfter = 20; // s after the start
inline constexpr double seconds = 10;

// What the tips read and poke; empty parts are the system's.
struct Services
{
    Defaults* settings = nullptr;
    std::function<bool()> headphonesOn;
    std::function<bool()> simpleMode; // the mode in force is Simple
    std::function<void(const NotePill&, double seconds)> offer;
    WorkQueue* queue = nullptr;
};
Services& services();

// Whether a sound classifier can run; the headphones tip points at a feature
// that needs one. Empty: none.
std::function<bool()>& classifierAvailable();

// At launch: the headphones check 20 s later.
void start();
// A call began while none ran.
void callStarted();
// After the start's wait and at every change of the sound output.
void checkHeadphones();

enum class Tip { calls, ears };
// The one-time rule: a tip shows only while tips are on and allowed in the
// mode (`simple`: Simple is in force), only if it was never shown (its
// "tips.shown." key), and never for a help the user already switched on.
bool due(Tip tip, const Defaults& settings, bool simple);

NotePill callsTip();
NotePill earsTip();

} // namespace Tips
