#pragma once

#include "notch/ShellGeometry.h"

#include <QPainterPath>
#include <QRectF>

// The live outline of the notch for one frame's geometry, and the pieces of it
// that the light effects trace. View coordinates: y grows downward and the
// outline hangs from the top edge of the rectangle, centred in it. The scales
// of the geometry are left to the views.
struct LiquidNotch
{
    ShellGeometry g;

    // The closed outline.
    QPainterPath path(const QRectF& rect) const;

    // The sides and the bottom pushed outward by `outset`, open along the top.
    static QPainterPath rimPath(const ShellGeometry& g, const QRectF& rect, double outset);
    // The bottom edge alone, 2 pt inside; never a bulge.
    static QPainterPath bottomContour(const ShellGeometry& g, const QRectF& rect);

    // Each half runs from the middle of the bottom edge out and up to its top corner.
    struct Halves
    {
        QPainterPath left;
        QPainterPath right;
    };
    static Halves rimHalves(const ShellGeometry& g, const QRectF& rect, double outset);

    // The box the outline fills, and the bottom radius actually drawn.
    static QRectF box(const ShellGeometry& g, const QRectF& rect);
    static double effectiveBottomRadius(const ShellGeometry& g, const QRectF& box);
};

// A simpler outline with two animatable radii, for the porcelain shell.
struct NotchShape
{
    double topRadius = 0;
    double bottomRadius = 0;

    QPainterPath path(const QRectF& rect) const;
    bool operator==(const NotchShape&) const = default;
};
