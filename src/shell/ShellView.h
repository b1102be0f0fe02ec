#pragma once

#include "notch/ShellGeometry.h"

#include <QGraphicsObject>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

class AmbientConductor;
class NotchMotion;
class NotchState;
class PorcelainShell;
class QGraphicsDropShadowEffect;

// The shape the content layer is clipped to: the outline, less the camera
// housing in the porcelain look.
namespace ShellMask {
QPainterPath path(const ShellGeometry& g, const QSizeF& notch, bool porcelain);
// Whether that shape holds all of `r` below the top edge, clear of its edges
// (cautious: never true when it does not).
bool holds(const ShellGeometry& g, const QSizeF& notch, bool porcelain, const QRectF& r);
// A shape that clips what paints within `r` to that shape pixel for pixel,
// cheaper to clip with than path(): nothing where the shape cannot meet `r`,
// `r` itself where it holds `r`, else the outline less the rows above `r`
// where the cut meets only its straight sides, else path().
QPainterPath clip(const ShellGeometry& g, const QSizeF& notch, bool porcelain, const QRectF& r);
} // namespace ShellMask

// The dashed outline that marches around the notch while a file drag is over it.
class DropAnts : public QGraphicsObject
{
    Q_OBJECT
public:
    DropAnts(AmbientConductor* conductor, QGraphicsItem* parent);

    void setGeometry(const ShellGeometry& g);
    QRectF boundingRect() const override { return m_drawn; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
    // Phase of the dashes at a time (seconds since 2001-01-01), points.
    static double phaseAt(double seconds, double slowmo);

private:
    void follow();
    static QRectF reach(const ShellGeometry& g); // the dashes', smoothed edges included

    QPointer<AmbientConductor> m_conductor;
    ShellGeometry m_g;
    QRectF m_drawn; // the dashes' reach for m_g
    QTimer m_tick;  // at most 30 frames a second, paused with the ants
};

// The black body of the notch (or the ivory one in the porcelain look), drawn
// from the outline of the current frame. Takes no hits.
class ShellView : public QGraphicsObject
{
    Q_OBJECT
public:
    ShellView(NotchMotion* motion, NotchState* state, AmbientConductor* conductor,
              QGraphicsItem* parent = nullptr);

    // The outline's reach, smoothed edges included; nothing in the porcelain
    // look, whose shell draws itself.
    QRectF boundingRect() const override { return m_bounds; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
    const ShellGeometry& geometry() const { return m_g; }
    bool antsShown() const { return m_ants != nullptr; }

private:
    void refresh();
    void syncAnts();

    QPointer<NotchMotion> m_motion;
    QPointer<NotchState> m_state;
    QPointer<AmbientConductor> m_conductor;
    ShellGeometry m_g;
    QRectF m_bounds;
    QGraphicsDropShadowEffect* m_shadow = nullptr; // classic and outfit looks only
    DropAnts* m_ants = nullptr;                    // while a drag targets the notch
    PorcelainShell* m_porcelain = nullptr;         // the porcelain look's shell
};
