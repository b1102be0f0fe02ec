#pragma once

// How strongly the volume level shows in the open ears and in the closed
// vial, so that only one shows at a time and the two cross-fade between.
namespace VolumeShown {

// The level's own factor: how far the volume display is up.
double level(double vol);
double ears(double vol, double open);
double vial(double vol, double open);

} // namespace VolumeShown
