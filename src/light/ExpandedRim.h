#pragma once

#include "light/RimRules.h"
#include "notch/ShellGeometry.h"
#include "ui/MT.h"

#include <QGraphicsObject>
#include <QPainterPath>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Ambience;
class AmbientConductor;
class Comet;
class PacedTimeline;
class RimTween;

// The comet of playback progress along the open panel's bottom edge. While
// interactive, a drag along the edge chooses a new position, sent through
// `seek` when the finger lifts; a tap sends nothing.
class ExpandedRim : public QGraphicsObject
{
    Q_OBJECT
public:
    ExpandedRim(Ambience* ambience, AmbientConductor* conductor, QGraphicsItem* parent = nullptr,
                std::function<double()> clock = {});
    ~ExpandedRim() override;

    void setGeometry(const ShellGeometry& g);
    void setSource(const RimSource& src);
    void setInteractive(bool interactive);
    void setAsleep(bool asleep);
    std::function<void(double seconds)> seek;

    const QPainterPath& edge() const { return m_edge; }
    const Comet* comet() const { return m_comet; }
    std::optional<double> scrub() const { return m_scrub; }

    // Draws nothing itself (the comet does): the stroke that takes the drag.
    QRectF boundingRect() const override { return m_interactive ? m_hit.boundingRect() : QRectF(); }
    // The edge stroked 14 pt wide while interactive; nothing otherwise.
    QPainterPath shape() const override;
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void pace();
    void tick();
    void show(double p, const std::optional<MT::Anim>& token);
    void rest();
    double now() const;

    QPointer<Ambience> m_ambience;
    QPointer<AmbientConductor> m_conductor;
    std::function<double()> m_clock;
    double m_epoch;
    RimClock m_rimClock;
    RimSource m_src;
    ShellGeometry m_g;
    QPainterPath m_edge;
    QPainterPath m_hit;
    bool m_interactive = false;
    bool m_asleep = false;
    std::optional<double> m_scrub;  // the chosen fraction while a drag runs
    std::vector<QPointF> m_samples; // the edge's points, during a drag only
    Comet* m_comet;
    PacedTimeline* m_timeline;
    std::unique_ptr<RimTween> m_p;
    std::unique_ptr<RimTween> m_opacity;
};
