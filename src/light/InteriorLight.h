#pragma once

#include "light/MeshGradient.h"

#include <QGraphicsObject>
#include <QPointer>

#include <vector>

class Ambience;
class AmbientConductor;
class InteriorBloom;
class InteriorLayer;
class QGraphicsOpacityEffect;

namespace InteriorArt {
class Store;
}

// The light inside the open panel: a dim glow in the artwork's deep colours,
// breathing while the conductor lets the interior live, spreading a new
// palette from the artwork through the ink mask while it blooms, and faded
// out toward the top so the notch itself stays black. Takes no hits.
class InteriorLight : public QGraphicsObject
{
    Q_OBJECT
public:
    struct Models
    {
        Ambience* ambience = nullptr;
        AmbientConductor* conductor = nullptr;
        InteriorArt::Store* store = nullptr; // the shared store when none
    };
    // Where the view lies, in its own points.
    struct Frame
    {
        double notchH = 32;
        double width = 520;
        double height = 152;
        QPointF anchor; // the point the bloom spreads from
        bool operator==(const Frame&) const = default;
    };

    explicit InteriorLight(const Models& models, QGraphicsItem* parent = nullptr);

    // The interior's picture: a 4 × 3 mesh of the first three colours given
    // (black where none is given) that never moves.
    static MeshGradient::Mesh mesh(const std::vector<Lab>& colors);
    // Its twelve control points, unit coordinates (y down), row by row.
    static const std::vector<QPointF>& points();

    // The classic and outfit looks, unless "interior" is hidden.
    static bool wanted();
    // Whether the light may move.
    static bool breathing(bool interiorLive, bool reduceMotion, bool lowPower);

    void setFrame(const Frame& frame);
    const Frame& frame() const { return m_frame; }

    QRectF boundingRect() const override { return {0, 0, m_frame.width, m_frame.height}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    InteriorLayer* base() const { return m_base; }
    InteriorBloom* bloom() const; // only while a bloom runs

private:
    void refresh();
    void applyFade();

    Models m;
    Frame m_frame;
    InteriorLayer* m_base = nullptr;
    QPointer<InteriorBloom> m_bloom;
    QGraphicsOpacityEffect* m_fade = nullptr; // the top fade, as an alpha mask
};
