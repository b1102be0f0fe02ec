#pragma once

#include <QColor>
#include <QGraphicsObject>
#include <QPainterPath>
#include <QPointer>

class NotchMotion;
class NotchState;

// The liquid outline of the volume vial: the surface at `level` of the height
// under the kept `headroom`, waving by `amp` at `phase`, leaning by `tilt`;
// a level past 1 bulges up into the headroom.
struct LiquidFill
{
    double level = 0;
    double amp = 0;      // points
    double phase = 0;    // radians
    double tilt = 0;     // points the right edge stands above the left, halved
    double headroom = 4; // points

    QPainterPath path(const QRectF& in) const;
};

// The volume vial of the closed notch: the right wing filled to the level,
// sloshing with the level's changes. It shows while the volume axis is up and
// the notch is closed.
class VialLiquid : public QGraphicsObject
{
    Q_OBJECT
public:
    VialLiquid(NotchMotion* motion, NotchState* state, QGraphicsItem* parent = nullptr);

    void setTint(const QColor& tint);
    void setTilt(double tilt);
    QRectF vial() const { return m_vial; }

    QRectF boundingRect() const override;
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    void refresh();

    QPointer<NotchMotion> m_motion;
    QPointer<NotchState> m_state;
    QRectF m_vial;
    LiquidFill m_fill;
    double m_tilt = 0;
    QColor m_tint = Qt::white;
};
