#pragma once

#include <QObject>

#include <functional>

// What the stage reads from the features above it, filled by the application's
// feature links. An empty hook means the input does not exist yet.
struct StageHooks
{
    // Calls `changed` at every change of one input for as long as `context` lives.
    using Watch = std::function<void(QObject* context, std::function<void()> changed)>;

    // The inputs of the three built-in sources.
    Watch repliesChanged;  // the live feed's replies
    Watch eventsChanged;   // the calendar's events
    Watch sessionsChanged; // the AI lane's sessions
    Watch reasonsChanged;  // the veil's reasons
    // Whether the microphone mute holds; false while unset.
    std::function<bool()> mutedNow;
};
