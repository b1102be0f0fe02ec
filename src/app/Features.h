#pragma once

class NotchController;
class PointerWatch;

// The features' starts, in their order: before the closed notch's first
// frame, then one phase a turn after it. Each feature builds its own parts
// in its setup; this list only orders them and hands each what it reaches
// above its folder.
namespace Features {

void beforeFirstFrame(NotchController& controller);
void afterFirstFrame(NotchController& controller);
void day(NotchController& controller);
// `pointer`: the controller's own pointer watch, which the stash shares.
void watchers(NotchController& controller, PointerWatch* pointer);

} // namespace Features
