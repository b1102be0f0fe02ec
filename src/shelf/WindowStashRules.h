#pragma once

#include <QPointF>
#include <QRectF>

// The window stash's pure rules, in Qt's orientation: global logical
// pixels, origin top left, y downwards.
namespace WindowStashRules {

inline constexpr double kMinTravel = 30;  // pt a kept window must have moved, exclusive
inline constexpr double kTopSlack = 60;   // pt its top may end below the menu bar
inline constexpr double kHalfWidth = 160; // pt either side of the screen's centre
inline constexpr double kMinBand = 24;    // pt, the zone's least bar height
inline constexpr double kBandMargin = 4;  // pt below the bar
inline constexpr int kMaxKept = 12;

// The notch screen as the zone needs it.
struct Screen
{
    QRectF frame;   // the screen's geometry
    double bar = 0; // the menu bar's (top panel's) height on it, pt
    bool operator==(const Screen&) const = default;
};

// The bar of a screen from its geometry and available geometry.
double barHeight(const QRectF& geometry, const QRectF& available);

// Where the window was at the press: the window has followed the pointer
// since then, so its place when seen less the pointer's travel.
QPointF pressOrigin(const QPointF& seen, const QPointF& pressedAt, const QPointF& pointerNow);

// A release that lets go on the notch: in the strip from the screen's top
// down to the bar (at least 24 pt) plus 4 pt, within 160 pt of its centre.
bool inDropZone(const QPointF& release, const Screen& screen);

// The window moved more than 30 pt between the two places.
bool dragged(const QPointF& from, const QPointF& to);

// The window's top reached the bar: at most 60 pt below its lower edge.
bool reachedBar(double windowTop, const Screen& screen);

// The whole keep test of a release in the zone.
bool kept(const QPointF& seen, const QPointF& now, const Screen& screen);

} // namespace WindowStashRules
