#pragma once

#include "notch/ShellGeometry.h"

#include <QGraphicsObject>
#include <QSizeF>

// The open shell of the porcelain look: the black cut over the camera housing
// and, as the shell opens, the ivory body hanging under it from the top edge.
// Laid out in the panel's whole 640 x 384 frame.
class PorcelainShell : public QGraphicsObject
{
    Q_OBJECT
public:
    static constexpr double kFrameWidth = 640;
    static constexpr double kFrameHeight = 384;

    // t^2 (3 - 2t), for t already in 0...1.
    static double smoothstep(double t);
    // How far the body shows: 0 while the shell is no taller than the notch,
    // 1 once it is 14 pt taller.
    static double reveal(const ShellGeometry& g, const QSizeF& notch);
    // The black cut: 6 pt wider than the notch on each side when closed, 2 pt when open.
    static QRectF cut(const QSizeF& notch, double s);
    // The body's scale: 85 % when fully open.
    static double bodyScale(double s) { return 1 - 0.15 * s; }
    // The point the body scales about: the outline's top centre.
    static QPointF pivot(const ShellGeometry& g);
    // A rectangle scaled uniformly about a point.
    static QRectF scaled(const QRectF& rect, double scale, const QPointF& about);
    // What the cut and the body with its shadows cover, smoothed edges included.
    static QRectF reach(const ShellGeometry& g, const QSizeF& notch);

    explicit PorcelainShell(QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override { return m_bounds; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget = nullptr) override;

    void setShellGeometry(const ShellGeometry& g);
    void setNotch(const QSizeF& notch);
    // A file drag is over the notch: the body's outline is dashed in coral.
    void setTargeted(bool targeted);

private:
    void paintBody(QPainter* painter, double s) const;
    // Takes the new reach as the bounds, or repaints within the same ones.
    void changed();

    ShellGeometry m_g; // this frame's outline
    QSizeF m_notch;    // the camera housing, points
    bool m_targeted = false;
    QRectF m_bounds;
};
