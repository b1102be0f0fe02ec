#pragma once

#include <QGraphicsObject>
#include <QHash>
#include <QPointer>
#include <QUuid>

class DropFX;
class FlightGhost;
class RippleRing;

// The rings and flying ghosts of a drop, over the whole 640 × 384 panel:
// ghosts above rings, later flights above earlier ones. It takes no pointer
// and no drops.
class DropFXLayer : public QGraphicsObject
{
    Q_OBJECT
public:
    explicit DropFXLayer(DropFX* fx, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override;
    QPainterPath shape() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    FlightGhost* ghost(const QUuid& id) const { return m_ghosts.value(id); }
    RippleRing* ring(const QUuid& id) const { return m_rings.value(id); }
    int ghostCount() const { return int(m_ghosts.size()); }
    int ringCount() const { return int(m_rings.size()); }

private:
    void syncFlights();
    void syncRipples();

    QPointer<DropFX> m_fx;
    QHash<QUuid, FlightGhost*> m_ghosts;
    QHash<QUuid, RippleRing*> m_rings;
};
