#pragma once

#include <QRectF>
#include <QSizeF>
#include <QTransform>

class NotchMotion;

// The panel's whole frame; every layer of the notch lays itself out in it.
inline constexpr QRectF kNotchFrame{0, 0, 640, 384};

// The drawn outline of the notch for one frame, in points: the one place where
// the engine's axes turn into sizes, so every layer that hugs the outline moves
// with it.
struct ShellGeometry
{
    double width = 0;
    double height = 0; // from the top edge of the screen
    double topRadius = 0;
    double bottomRadius = 0;
    double belly = 0;   // bend of the bottom edge, -4...8
    double offsetX = 0; // from the notch centre
    double bulgeDepth = 0;
    double bulgeX = 0; // from the middle of the frame
    double scaleX = 1;
    double scaleY = 1;

    // `resting` asks for the outline at rest: the open, hover and jelly axes
    // count as 0, while wings, peek, volume, short card and open width still
    // apply. `hasNotch` is only carried for the callers.
    static ShellGeometry compute(const NotchMotion& motion, const QSizeF& notch, bool hasNotch,
                                 bool resting);

    // The closed volume display's wing on each side of the notch, in points:
    // as wide as its vial, symbol and number (media/views/VialLiquid).
    static constexpr double volumeWing = 60;

    // The rubber bands: R compresses a progress overshoot under 1.12; T maps the
    // tall growth to points, never past 296.
    static double rubber(double p);
    static double tallPoints(double t);

    bool operator==(const ShellGeometry&) const = default;

private:
    static ShellGeometry worked(const NotchMotion& motion, const QSizeF& notch, bool resting);
};

// The transform that squashes and stretches a layer about the point where the
// outline hangs from the screen edge, its scales multiplied by `k`.
QTransform hangingScale(const ShellGeometry& g, double k = 1);
