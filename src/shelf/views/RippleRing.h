#pragma once

#include <QGraphicsObject>

class TokenAnimation;

// The ring at a drop point: it grows from a point to 57.6 pt while it fades
// out, once, from the moment it is shown.
class RippleRing : public QGraphicsObject
{
    Q_OBJECT
public:
    static constexpr double diameter = 57.6;

    RippleRing(const QPointF& at, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override { return {-30, -30, 60, 60}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    // 0 at its start, 1 when it has spread and gone.
    void setProgress(double v);
    double progress() const { return m_progress; }

private:
    double m_progress = 0;
    TokenAnimation* m_go = nullptr;
};
