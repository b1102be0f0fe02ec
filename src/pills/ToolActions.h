#pragma once

#include <QString>

#include <functional>

// What each of the notch's tools does on a tap, by the tool's name. The
// features the tools open sit above the card that lists them, so each one
// registers its own tools here; a name without an action does nothing.
namespace ToolActions {

// What the tool named `id` does on a tap; an empty function clears it.
void set(const QString& id, std::function<void()> action);
// Runs the action of the tool named `id`, if it has one.
void run(const QString& id);

} // namespace ToolActions
