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

} // namespace HoverCommit
