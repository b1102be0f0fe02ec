#pragma once

#include "shelf/views/SymbolBounce.h"

#include <QGraphicsObject>

// The empty shelf's invitation: a dashed rounded rectangle with a tray
// symbol and "Drop files here", brighter as a dragged file comes near.
class DropZone : public QGraphicsObject
{
    Q_OBJECT
public:
    DropZone(const QSizeF& size, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override { return {QPointF(0, 0), m_size}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    // 0 at rest, 1 while a file drag is over the notch.
    static double glowFor(bool targeted, double fileK);
    static double borderOpacity(double glow) { return 0.2 + 0.4 * glow; }
    static double contentOpacity(double glow) { return 0.6 + 0.3 * glow; }

    double glow() const { return m_glow; }
    void setGlow(double glow);
    // The symbol hops each time the drag arrives or leaves.
    void setTargeted(bool targeted, bool reduceMotion);

private:
    QSizeF m_size;
    double m_glow = 0;
    SymbolBounce m_bounce;
};
