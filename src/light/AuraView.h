#pragma once

#include "light/AuraGeometry.h"
#include "light/AuraGlow.h"

#include <QGraphicsObject>
#include <QPointer>

class Ambience;
class AmbientConductor;
class Appearance;
class NotchMotion;
class NotchState;
class TokenAnimation;

// The coloured glow around the closed notch while music plays, lingering
// dimmed as embers after a pause. It places the glow around the shell with
// its wings, fades it as the notch opens and hosts one fresh AuraGlow while
// the conductor says lit and visible. Sits behind the shell.
class AuraView : public QGraphicsObject
{
    Q_OBJECT
public:
    struct Models
    {
        NotchMotion* motion = nullptr;
        NotchState* state = nullptr;
        Ambience* ambience = nullptr;
        AmbientConductor* conductor = nullptr;
        Appearance* appearance = nullptr;
    };
    // What plays, from the music's model; bpm and energy from its rhythm.
    struct Track
    {
        QString key;
        bool playing = false;
        double bpm = 110;
        double energy = 1;
        bool operator==(const Track&) const = default;
    };

    explicit AuraView(const Models& models, QGraphicsItem* parent = nullptr);

    // The looks with a glow, unless "aura" is hidden.
    static bool wanted();

    void setTrack(const Track& track);

    QRectF boundingRect() const override { return {0, 0, 640, 384}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    AuraGlow* glow() const { return m_glow; }

private:
    void refresh();
    void remove();

    Models m;
    Track m_track;
    QPointer<AuraGlow> m_glow;
    QPointer<TokenAnimation> m_in;
};
