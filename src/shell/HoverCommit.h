#pragma once

#include "notch/NotchMotion.h"
#include "shell/Displays.h"
#include "shell/HoverIntent.h"

#include <QPointF>

// How the controller turns a hover decision into an opening. Pure.
namespace HoverCommit {

// The open's horizontal throw from the approach speed: 0 up to 200 pt/s, 1 from 2400.
double throwX(double speed);
// The approach side: ±1 for a fast, mostly horizontal approach, else 0.
// `approach` is in screen orientation (y downwards).
double side(const QPointF& approach);
NotchMotion::Order order(OpenKind kind, const QPointF& approach);
// Over a full-screen window, which openings the preference lets through.
bool fullscreenAllows(DisplayPrefs::FullscreenOpen preference, OpenKind kind);

// The last targets the commit wrote to the shape's hover axes.
struct Sent
{
    double hint = 0; // swell
    double lean = 0;
    double mouth = 0;
    double tether = 0; // stretch, while open
    double bulge = 0;
    bool any() const { return hint != 0 || lean != 0 || mouth != 0 || bulge != 0; }
};

// How far a target must move before it is written again, so that resting
// springs stay asleep.
inline constexpr double kShapeStep = 0.004; // swell, mouth and bulge
inline constexpr double kLeanStep = 0.05;
inline constexpr double kTetherStep = 0.1;

// Whether `target` is to be written over `sent`: past the step, or the
// return to exactly 0. When it is, `sent` takes it.
bool send(double& sent, double target, double step);

} // namespace HoverCommit
