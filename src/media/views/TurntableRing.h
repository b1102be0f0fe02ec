#pragma once

#include <QColor>
#include <QGraphicsObject>
#include <QPointer>

class NotchMotion;
class NotchState;
class NowPlaying;

// The ring around the open player's cover: it shows while the turntable is in
// hand and turns with its spin.
class TurntableRing : public QGraphicsObject
{
    Q_OBJECT
public:
    TurntableRing(NotchMotion* motion, NotchState* state, NowPlaying* nowPlaying,
                  QGraphicsItem* parent = nullptr);

    // The turntable is in hand (the gesture look's ring).
    void setHeld(bool held);
    void setTint(const QColor& tint);
    bool shown() const { return isVisible(); }

    QRectF boundingRect() const override { return m_ring.adjusted(-3, -3, 3, 3); }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    void refresh();

    QPointer<NotchMotion> m_motion;
    QPointer<NotchState> m_state;
    QPointer<NowPlaying> m_nowPlaying;
    QRectF m_ring;
    double m_angle = 0; // degrees
    bool m_held = false;
    QColor m_tint = Qt::white;
};
