#pragma once

#include "base/WorkQueue.h"
#include "notch/NotchState.h"

#include <QDateTime>
#include <QGraphicsObject>
#include <QPointer>

#include <functional>

class DeskTimers;
class NotchMotion;
class TimerRing;

// The live wings beside the camera in the noir look: a call's or a timer's
// mark on each side of the closed notch while the wings are out. Nothing
// while the notch is quiet. A timer's right wing is its ring, running down
// with the first running timer and redrawn once a second while it counts.
class LiveWings : public QGraphicsObject
{
    Q_OBJECT
public:
    struct Inputs
    {
        NotchState* state = nullptr;
        NotchMotion* motion = nullptr;
        DeskTimers* timers = nullptr;   // none: the shared ones
        std::function<QDateTime()> now; // empty: the wall clock
        WorkQueue* queue = nullptr;     // where the ring's next second waits; none: the main one
    };
    explicit LiveWings(const Inputs& in, QGraphicsItem* parent = nullptr);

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

    // The timer's ring in the right wing; hidden unless a timer's wings show.
    const TimerRing* ring() const { return m_ring; }

private:
    void refresh();
    // Sets the ring from the first running timer, and waits a second for the
    // next while that one counts; a paused one stands still.
    void showTimer();

    Inputs m;
    NotchState::Activity m_activity = NotchState::Activity::none;
    Boxes m_boxes;
    double m_vis = 0; // the closed wings' visibility
    TimerRing* m_ring = nullptr;
    WorkItem m_tick; // the ring's next second
};
