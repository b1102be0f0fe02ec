#include "shelf/views/DropFXLayer.h"

#include "notch/ShellGeometry.h"
#include "shelf/DropFX.h"
#include "shelf/views/FlightGhost.h"
#include "shelf/views/RippleRing.h"

#include <QSet>

namespace {

// Every ghost stands above every ring.
constexpr double kGhostZ = 1000;

template <typename Item> void retire(QHash<QUuid, Item*>& items, const QSet<QUuid>& alive)
{
    for (auto it = items.begin(); it != items.end();) {
        if (alive.contains(it.key())) {
            ++it;
            continue;
        }
        it.value()->hide();
        it.value()->deleteLater();
        it = items.erase(it);
    }
}

} // namespace

DropFXLayer::DropFXLayer(DropFX* fx, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_fx(fx)
{
    setFlag(ItemHasNoContents);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptDrops(false);
    if (!fx)
        return;
    connect(fx, &DropFX::flightsChanged, this, &DropFXLayer::syncFlights);
    connect(fx, &DropFX::ripplesChanged, this, &DropFXLayer::syncRipples);
    syncRipples();
    syncFlights();
}

QRectF DropFXLayer::boundingRect() const
{
    return kNotchFrame;
}

void DropFXLayer::syncFlights()
{
    if (!m_fx)
        return;
    QSet<QUuid> alive;
    double z = kGhostZ;
    for (const DropFX::Flight& f : m_fx->flights()) {
        alive.insert(f.id);
        FlightGhost* g = m_ghosts.value(f.id);
        if (g) {
            g->setFlight(f);
        } else {
            g = new FlightGhost(f, this);
            m_ghosts.insert(f.id, g);
        }
        g->setZValue(++z);
    }
    retire(m_ghosts, alive);
}

void DropFXLayer::syncRipples()
{
    if (!m_fx)
        return;
    QSet<QUuid> alive;
    double z = 0;
    for (const DropFX::Ripple& r : m_fx->ripples()) {
        alive.insert(r.id);
        RippleRing* ring = m_rings.value(r.id);
        if (!ring) {
            ring = new RippleRing(r.at, this);
            m_rings.insert(r.id, ring);
        }
        ring->setZValue(++z);
    }
    retire(m_rings, alive);
}
