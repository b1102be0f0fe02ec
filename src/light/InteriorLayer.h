#pragma once

#include "light/Palette.h"

#include <QGraphicsObject>
#include <QImage>
#include <QTimer>

#include <functional>
#include <optional>

namespace InteriorArt {
class Store;
}

// The base of the interior light: one palette's baked glow over the view's
// bounds grown by 6 % on each side, breathing by endless waves on the layer
// clock. A new palette swaps in at once when it is the first or the one a
// bloom just revealed, else with a 0.3 s crossfade.
class InteriorLayer : public QGraphicsObject
{
    Q_OBJECT
public:
    struct Fields
    {
        Palette palette = Palette::neutral();
        std::optional<PaletteSpec> bloomTarget; // the running bloom's palette
        bool breathing = false;
    };

    explicit InteriorLayer(InteriorArt::Store* store, QGraphicsItem* parent = nullptr);

    void apply(const Fields& fields);
    void setSize(const QSizeF& size);

    QRectF boundingRect() const override { return {QPointF(0, 0), m_size}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    // What the layer shows and is asked for; for the tests.
    const std::optional<PaletteSpec>& spec() const { return m_spec; }
    const QImage& contents() const { return m_image; }
    bool swapping() const;
    bool waves() const { return m_waves; } // the breath's loops are added
    // The layer time: the media clock slowed by the slow-motion factor.
    double layerNow() const;
    // The media clock; tests replace it.
    std::function<double()> clock;

private:
    void setPalette(const Palette& palette);
    void show(const QImage& image, bool instant);
    void applyBreath();
    void schedule();

    InteriorArt::Store* m_store;
    QSizeF m_size;
    std::optional<PaletteSpec> m_spec;            // shown, or on its way
    std::optional<PaletteSpec> m_lastBloomTarget; // kept after the bloom ends
    bool m_breathing = false;
    bool m_waves = false;
    QImage m_image;
    QImage m_from;                       // the image fading out
    std::optional<double> m_swapStarted; // layer time
    QTimer m_frame;                      // repaints only while something moves
};
