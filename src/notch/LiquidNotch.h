#pragma once

#include "notch/ShellGeometry.h"

#include <QList>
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
    // What a line of `width` along the rim path can cover, smoothed edges included.
    static QRectF rimReach(const ShellGeometry& g, const QRectF& rect, double outset, double width);

    // The box the outline fills, and the bottom radius actually drawn.
    static QRectF box(const ShellGeometry& g, const QRectF& rect);
    static double effectiveBottomRadius(const ShellGeometry& g, const QRectF& box);

    // A rectangle holding all of the outline and its control points.
    static QRectF reach(const ShellGeometry& g, const QRectF& rect);
    // Rectangles the outline fills whole, a point inside its edges: from the
    // top edge down to each step of the rounded bottom corners, as wide as
    // the corners let them be at that step (always as many; an empty one
    // where the outline is too small).
    static QList<QRectF> cores(const ShellGeometry& g, const QRectF& rect);
    // Whether the outline holds all of `r` that lies below the top edge, a
    // point clear of its edges at least (a cautious answer: never true when
    // it is not).
    static bool holds(const ShellGeometry& g, const QRectF& rect, const QRectF& r);
    // Where the outline of `to` can differ from that of `from`, smoothed
    // edges included: both outlines' reach outside the cores they share, in
    // whole points. Empty when they are the same.
    static QList<QRectF> changed(const ShellGeometry& from, const ShellGeometry& to,
                                 const QRectF& rect);
};

// A simpler outline with two animatable radii, for the porcelain shell.
struct NotchShape
{
    double topRadius = 0;
    double bottomRadius = 0;

    QPainterPath path(const QRectF& rect) const;
    bool operator==(const NotchShape&) const = default;
};
