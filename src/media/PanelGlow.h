#pragma once

#include <QGraphicsObject>
#include <QPointer>

class PointerField;

// A faint white glow under the pointer on the open panel (520 × 152 pt).
class PanelGlow : public QGraphicsObject
{
    Q_OBJECT
public:
    explicit PanelGlow(PointerField* pointer, QGraphicsItem* parent = nullptr);

    struct Glow
    {
        QPointF centre;     // in the panel's own frame
        double opacity = 0; // of the white at the centre
        bool operator==(const Glow&) const = default;
    };
    // None under reduced motion or while the pointer is hardly over the panel.
    static std::optional<Glow> glow(double panelIn, const QPointF& panelUV, bool reduceMotion);

    QRectF boundingRect() const override { return {0, 0, 520, 152}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    QPointer<PointerField> m_pointer;
};
