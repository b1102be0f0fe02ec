#pragma once

#include "light/RimRules.h"

#include <QGraphicsObject>
#include <QPointer>

#include <functional>
#include <memory>

class Ambience;
class AmbientConductor;
class PacedTimeline;
class RimTween;
class RingTrim;

// The ring of playback progress around the artwork in the closed notch's left
// wing. Lays itself out in the panel's frame; never takes the pointer.
class CollapsedRim : public QGraphicsObject
{
    Q_OBJECT
public:
    CollapsedRim(Ambience* ambience, AmbientConductor* conductor, QGraphicsItem* parent = nullptr,
                 std::function<double()> clock = {});
    ~CollapsedRim() override;

    // The artwork's slot, panel coordinates; the ring lies 1.5 pt outside it.
    void setRect(const QRectF& rect);
    void setSource(const RimSource& src);

    const RingTrim* trim() const { return m_trim; }
    const PacedTimeline* timeline() const { return m_timeline; }

    QRectF boundingRect() const override { return {}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    void pace();
    void tick();
    double now() const;

    QPointer<Ambience> m_ambience;
    QPointer<AmbientConductor> m_conductor;
    std::function<double()> m_clock;
    double m_epoch;      // when the view was made, media clock
    RimClock m_rimClock; // this view's smoothing
    RimSource m_src;
    QRectF m_ring; // the ring's rectangle
    RingTrim* m_trim;
    PacedTimeline* m_timeline;
    std::unique_ptr<RimTween> m_p;
    std::unique_ptr<RimTween> m_dim;
};
