#pragma once

#include "notch/NotchMotion.h"
#include "notch/ShellGeometry.h"
#include "shell/ShellView.h"
#include "ui/MT.h"

#include <QGraphicsObject>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class NotchState;
class PointerField;

namespace Porcelain {
struct Looks;
} // namespace Porcelain

// A thin light along the rim of the drawn notch: lit toward the pointer while
// it touches the shell or a dragged file approaches, and toward the pointer
// while it is over the open panel. Takes no hits.
class RimLight : public QGraphicsObject
{
    Q_OBJECT
public:
    RimLight(NotchMotion* motion, PointerField* pointer, NotchState* state,
             QGraphicsItem* parent = nullptr);

    // Present in the classic and outfit looks, unless "rim" is hidden.
    static bool wanted();
    static bool wanted(const Porcelain::Looks& looks, const QSet<QString>& hide);

    // What one frame of the light depends on.
    struct Inputs
    {
        double touch = 0;   // the motion engine's touch spring
        double ph = 0;      // the motion engine's open height
        double fileK = 0;   // an approaching file, 0...1
        double fileX = 320; // the file's x in the panel, pt
        double panelIn = 0; // the pointer over the open panel, 0...1
        QPointF panelP;     // the pointer in the panel, pt
    };
    // What is drawn. Centres that do not show are left at their defaults, so
    // that moving them redraws nothing.
    struct Light
    {
        ShellGeometry g;
        double rim = 0;    // strength of the rim stroke
        double panel = 0;  // strength of the panel stroke
        double outset = 1; // of the rim path, pt
        double rimX = 0;   // centre of the rim stroke's gradient, pt
        QPointF panelP;    // centre of the panel stroke's gradient, pt
        bool operator==(const Light&) const = default;
    };
    // None while both strokes are at most 0.002.
    static std::optional<Light> light(const Inputs& in, const ShellGeometry& g);
    static double rimStrength(double fileK, double touch);
    static double panelStrength(double panelIn, double ph);
    static double outset(double ph);

    // The stroke's reach, before the outline's scale.
    static QRectF reach(const Light& light);
    QRectF boundingRect() const override { return m_light ? reach(*m_light) : QRectF(); }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    const std::optional<Light>& shown() const { return m_light; }
    bool following() const { return m_follow.isActive(); } // easing the panel values
    // Recomputes the light from the models at the layer's clock; the models'
    // signals and the follow timer call it.
    void refresh();

    // The media clock the panel values are eased on; tests replace it.
    std::function<double()> clock;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    // A pointer-field value as shown: it moves to each new value with the
    // curve the field published that change with.
    struct Eased
    {
        NotchMotion::Axis::Rest eps;
        double from = 0;
        double to = 0;
        double v0 = 0; // velocity at t0, units per second
        double t0 = 0; // media-clock seconds
        std::optional<MT::Anim> anim;

        void moveTo(double value, const std::optional<MT::Anim>& with, double now);
        NotchMotion::Axis::Sample at(double now) const;
        bool settled(double now) const;
    };

    void followPanel();
    void syncFollow();

    QPointer<NotchMotion> m_motion;
    QPointer<PointerField> m_pointer;
    QPointer<NotchState> m_state;
    std::optional<Light> m_light;
    Eased m_panelIn;
    Eased m_panelX;
    Eased m_panelY;
    QTimer m_follow; // steps the eased panel values; runs only while they move
};
