#pragma once

#include "notch/ShellGeometry.h"
#include "shell/ShellView.h"

#include <QGraphicsObject>
#include <QPointer>
#include <QRectF>

#include <optional>

class NotchMotion;
class NotchState;

namespace Porcelain {
struct Looks;
} // namespace Porcelain

// A faint glow under the mouth of the notch while the motion engine's mouth
// spring is open. Places itself in the panel's frame; takes no hits.
class MouthGlow : public QGraphicsObject
{
    Q_OBJECT
public:
    MouthGlow(NotchMotion* motion, NotchState* state, QGraphicsItem* parent = nullptr);

    // Present in the classic and outfit looks.
    static bool wanted();
    static bool wanted(const Porcelain::Looks& looks);

    // What is drawn: an elliptical glow filling `rect`, `opacity` at its centre.
    struct Glow
    {
        QRectF rect;
        double opacity = 0;
        bool operator==(const Glow&) const = default;
    };
    // None while the mouth is shut (at most 0.002, or below 0).
    static std::optional<Glow> glow(double mouth, const ShellGeometry& g);

    // The glow's rectangle; the gradient is clear at its edge.
    QRectF boundingRect() const override { return m_glow ? m_glow->rect : QRectF(); }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    const std::optional<Glow>& shown() const { return m_glow; }

private:
    void refresh();

    QPointer<NotchMotion> m_motion;
    QPointer<NotchState> m_state;
    std::optional<Glow> m_glow;
};
