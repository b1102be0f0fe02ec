#pragma once

#include "notch/ShellGeometry.h"
#include "shell/ShellView.h"

#include <QGraphicsObject>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

class NotchMotion;
class NotchState;
class QGraphicsDropShadowEffect;

// The ring that draws itself along the rim while a press on the notch is
// held, showing how far the hold has come. Present in every look; hidden
// while no hold runs. Takes no hits.
class HoldRing : public QGraphicsObject
{
    Q_OBJECT
public:
    HoldRing(NotchMotion* motion, NotchState* state, QGraphicsItem* parent = nullptr);

    // What is drawn.
    struct Ring
    {
        ShellGeometry g;
        double outset = 1;   // of the rim path, pt
        double progress = 0; // share of the rim drawn, 0...1
        bool operator==(const Ring&) const = default;
    };

    // Share of the ring drawn `now` for a hold that began at `start` (both
    // media-clock seconds): complete after 0.28 s times the slow-motion
    // factor, at once under reduced motion.
    static double progress(double now, double start, double slowmo, bool reduce);
    // The ring hugs the rim, and moves inside it as the peek opens.
    static double outset(double pk);
    // The path from its start up to `share` of its length (0...1).
    static QPainterPath trimmed(const QPainterPath& path, double share);

    QRectF boundingRect() const override { return m_bounds; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    const std::optional<Ring>& shown() const { return m_ring; }
    bool frameTimerRunning() const { return m_frames.isActive(); }
    // Recomputes the ring from the models at the layer's clock; the models'
    // signals and the frame timer call it.
    void refresh();

    // The media clock the hold is measured on; tests replace it.
    std::function<double()> clock;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    void syncFrames();

    QPointer<NotchMotion> m_motion;
    QPointer<NotchState> m_state;
    std::optional<Ring> m_ring;
    QRectF m_bounds;                               // the ring's reach; none without a ring
    QGraphicsDropShadowEffect* m_shadow = nullptr; // on only while the ring shows
    QTimer m_frames; // every frame while the ring is still drawing itself
};
