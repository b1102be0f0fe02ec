#pragma once

#include "notch/NotchState.h"
#include "notch/ShellGeometry.h"

#include <QGraphicsObject>
#include <QPointer>
#include <QTransform>

class NotchMotion;
class TokenAnimation;

// The green bolt of the charging moment: its outline draws itself, then it
// fills. Centred on its origin, 9.36 × 14.04 pt.
class DrawnBolt : public QGraphicsObject
{
    Q_OBJECT
public:
    explicit DrawnBolt(QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override;
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    double stroke() const { return m_stroke; } // how much of the outline is drawn
    double fill() const { return m_fill; }     // the fill's opacity

private:
    double m_stroke = 0;
    double m_fill = 0;
};

// The red battery of the low-battery moment, pulsing twice each time it
// appears. Centred on its origin.
class LowBattery : public QGraphicsObject
{
    Q_OBJECT
public:
    explicit LowBattery(QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override;
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    int pulse() const { return m_pulse; }
    // The symbol's opacity through its two pulses, for a pulse's progress 0…1.
    static double pulseOpacity(double progress);

private:
    int m_pulse = 0;
    double m_progress = 1; // of the running pulse; 1 at rest
};

// The left wing's symbol of a power moment: the drawn bolt while charging
// once the wing is more than half visible, the low battery in an alert.
class BoltSlot : public QGraphicsObject
{
    Q_OBJECT
public:
    struct Place
    {
        QRectF box;         // the left wing's square, never under 1 × 1
        double wingVis = 0; // the closed wings' visibility
        QTransform scale;   // the shell's squash and stretch about its top centre
    };

    BoltSlot(NotchMotion* motion, NotchState* state, QGraphicsItem* parent = nullptr);

    static Place place(const NotchMotion& motion, const QSizeF& notch, bool hasNotch);

    // Draws nothing itself: its children do.
    QRectF boundingRect() const override { return {}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    DrawnBolt* bolt() const { return m_bolt; }
    LowBattery* lowBattery() const { return m_low; }

private:
    void refresh();
    void gate(bool power);

    QPointer<NotchMotion> m_motion;
    QPointer<NotchState> m_state;
    NotchState::Activity m_activity = NotchState::Activity::none;
    double m_shown = 0; // 1 during a power moment, animated as it begins and ends
    double m_vis = 0;
    QPointer<TokenAnimation> m_gate;
    DrawnBolt* m_bolt = nullptr;
    LowBattery* m_low = nullptr;
};
