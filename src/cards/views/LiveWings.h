#pragma once

#include "notch/NotchState.h"

#include <QGraphicsObject>
#include <QPointer>

class NotchMotion;

// The live wings beside the camera in the noir look: a call's or a timer's
// mark on each side of the closed notch while the wings are out. Nothing
// while the notch is quiet.
class LiveWings : public QGraphicsObject
{
    Q_OBJECT
public:
    LiveWings(NotchState* state, NotchMotion* motion, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override;
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    // The two wing boxes for the shell's width and the notch's height, in panel points.
    struct Boxes
    {
        QRectF left;
        QRectF right;
    };
    static Boxes boxes(double shellWidth, double offsetX, const QSizeF& notch);
    // Whether anything shows for this activity and the closed wings' visibility.
    static bool shows(NotchState::Activity activity, bool quiet, double wingVis);

private:
    void refresh();

    QPointer<NotchState> m_state;
    QPointer<NotchMotion> m_motion;
    NotchState::Activity m_activity = NotchState::Activity::none;
    Boxes m_boxes;
    double m_vis = 0; // the closed wings' visibility
};
