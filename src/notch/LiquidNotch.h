#pragma once

#include "notch/ShellGeometry.h"

#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QtNumeric>

#include <optional>
#include <vector>

// The live outline of the notch for one frame's geometry, and the pieces of it
// that the light effects trace. View coordinates: y grows downward and the
// outline hangs from the top edge of the rectangle, centred in it. The scales
// of the geometry are left to the views.
struct LiquidNotch
{
    ShellGeometry g;

    // The closed outline, from the top left corner along the top edge and
    // round the right side first: the raster engine files each row's cells
    // in order of x from the left, so a long bottom edge run from right to
    // left files each new cell at once. A bent bottom edge is written in
    // pieces of its curve (see Belly).
    QPainterPath path(const QRectF& rect) const;

    // The bottom edge bent by the belly: one quad from `from` through
    // `control` to `to`, level ends, its x even along it.
    struct Belly
    {
        // The outline writes it in pieces that meet at whole multiples of
        // this, in points: whole device pixels at the usual scales.
        static constexpr double kPiece = 32;

        QPointF from, control, to;

        QPointF at(double u) const;
        // The curve from u0 to u1, either way, in the pieces the outline
        // writes, the path (or pen) standing at its start.
        template <typename Path> void append(Path& p, double u0, double u1) const;
    };

    // What the pieces of the outline can be written to besides a path: the
    // calls a QPainterPath would take, for a reader of their points that
    // has no path to build.
    struct Pen
    {
        virtual void moveTo(const QPointF& p) = 0;
        virtual void lineTo(const QPointF& p) = 0;
        virtual void quadTo(const QPointF& c, const QPointF& e) = 0;
        virtual void cubicTo(const QPointF& c1, const QPointF& c2, const QPointF& e) = 0;
        virtual void closeSubpath() = 0;
        void lineTo(double x, double y) { lineTo(QPointF(x, y)); }

    protected:
        ~Pen() = default;
    };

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
    // How far down the sides run straight and the bottom has not begun: to
    // where the bottom corners, or a bottom edge bent upward, begin.
    static double straightTo(const ShellGeometry& g, const QRectF& rect);

    // Pieces of the outline, for a fill that covers the rest with rectangles.
    // The top corner of one side from the top edge down to `foot`, closed
    // along x = `inner` inside it: `foot` at or below the corner's end,
    // `inner` at or inside the side.
    static QPainterPath shoulder(const ShellGeometry& g, const QRectF& rect, Qt::Edge side,
                                 double inner, double foot);
    // The same, written to `pen`.
    static void shoulder(const ShellGeometry& g, const QRectF& rect, Qt::Edge side, double inner,
                         double foot, Pen& pen);
    // The outline below `waist`, closed along it: the feet of the sides, the
    // bottom corners and the bottom edge, with the very curves of path(), run
    // the same way. `waist` at or above the bottom corners and the bottom edge.
    static QPainterPath below(const ShellGeometry& g, const QRectF& rect, double waist);
    // The same, written to `pen`.
    static void below(const ShellGeometry& g, const QRectF& rect, double waist, Pen& pen);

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
