#pragma once

class NotchController;

// The links between features that no single feature owns: the stage's
// inputs, and the pill actions' table that many features fill.
namespace FeatureLinks {

// What a tapped pill reaches, and whether the notch is open.
void fillPillActions(NotchController& controller);
// The stage's inputs, its three own sources and its start.
void startStage();

} // namespace FeatureLinks
