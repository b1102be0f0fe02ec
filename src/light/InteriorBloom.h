#pragma once

#include "light/Palette.h"

#include <QGraphicsObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

class Ambience;
class InkMask;

namespace InteriorArt {
class Store;
}

// The new glow while a palette blooms: the target palette's baked image,
// breathing with the base, revealed from the anchor through the ink mask as
// the ambience's bloom grows. Shows nothing until the image is baked. At most
// 24 repaints a second.
class InteriorBloom : public QGraphicsObject
{
    Q_OBJECT
public:
    InteriorBloom(Ambience* ambience, InteriorArt::Store* store, QGraphicsItem* parent = nullptr);

    // The bloom's target; a new one is baked when not yet cached.
    void setTo(const Palette& to);
    void setSize(const QSizeF& size);
    void setAnchor(const QPointF& anchor);
    void setBreathing(bool breathing);

    QRectF boundingRect() const override { return {QPointF(0, 0), m_size}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    const std::optional<Palette>& to() const { return m_to; }
    InkMask* mask() const { return m_mask; }
    // Whether the time line runs (the shader's wobble or the breath need time).
    bool ticking() const { return m_frame.isActive() && timed(); }
    std::function<double()> clock; // the media clock; tests replace it

private:
    bool shaders() const;
    bool timed() const;
    void tick();
    void syncMask();
    void repaintSoon();

    QPointer<Ambience> m_ambience;
    InteriorArt::Store* m_store;
    InkMask* m_mask;
    std::optional<Palette> m_to;
    QSizeF m_size;
    QPointF m_anchor;
    bool m_breathing = false;
    QTimer m_frame; // the time line, or one pending repaint while it is paused
};
