#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <vector>

// Where the aura sits and how bright it may be: the mesh's control points,
// models of its mask and of the mesh's own transparency, its placement around
// the closed notch and its opacity rules. Pure; unit coordinates run 0…1 with
// y measured down from the top edge.
namespace AuraGeometry {

// The baked glow's size in points; images are rendered at scale 2.
inline constexpr QSizeF kArtSize{345, 54};
inline constexpr double kArtScale = 2;

// The nine control points at drift time t, row by row; the bake uses t 0.
std::vector<QPointF> points(double t);
// The radial mask: white to 0.45 white at 0.55 to clear, centred at (0.5, 0.37).
double maskAlpha(const QPointF& p);
// The mesh's own alpha: clear corners, opaque middle row and column.
double meshAlpha(const QPointF& p);

struct Placement
{
    QRectF frame;   // in the 640-pt panel
    QPointF anchor; // the wing art's centre, in the frame's own coordinates
    bool operator==(const Placement&) const = default;
};
// Around a notch of `notch` points with wings out by `a` and a swell, the
// shell's centre line shifted by `offsetX`.
Placement placement(const QSizeF& notch, double offsetX, double a, double swell);
// How much of the glow the opening notch leaves: 1 closed, 0 from ph 0.3.
double fade(double ph);
// Whether the glow's layer exists at all.
bool present(bool lit, bool visible, double fade);

// Opacity: the inner layer rests at 0.5 and peaks at 0.6 on beats and sparks;
// the outer carries the fade, the light appearance and the embers.
inline constexpr double kInnerRest = 0.5;
inline constexpr double kInnerPeak = 0.6;
inline constexpr double kLightDim = 0.55;
inline constexpr double kEmberDim = 0.24;
double outerOpacity(double fade, bool lightAppearance, bool ember);
// The kick loop's value at time t into a bar, for a track's tempo and energy.
double kick(double t, double bpm, double energy);
// The 65 values of one bar's loop (the last repeats the first).
std::vector<double> kickKeyframes(double bpm, double energy);
// Where the kick loop begins on the layer clock: a whole bar, so re-adding it
// keeps the beats on the same grid.
double kickBegin(double layerNow, double bpm);

} // namespace AuraGeometry
