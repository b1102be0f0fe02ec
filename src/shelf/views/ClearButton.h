#pragma once

#include "shelf/views/SymbolBounce.h"
#include "ui/Control.h"

#include <QGraphicsObject>

#include <functional>

// "Clear shelf" beside the row: a crossed circle 22 pt wide that hops at each press.
class ClearButton : public QGraphicsObject
{
    Q_OBJECT
public:
    ClearButton(double height, std::function<void()> action, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override { return {0, 0, 22, m_height}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
    int taps() const { return m_taps; }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    double m_height;
    std::function<void()> m_action;
    int m_taps = 0; // presses since the page was made; they only make the symbol hop
    PressStyle m_press;
    SymbolBounce m_bounce;
};
