#pragma once

#include <QGraphicsEffect>
#include <QPointF>
#include <QSizeF>

class QGraphicsItem;

// How far a view has sunk back while its music pauses: less saturated, a
// little smaller, with a softer and shorter shadow.
struct PauseSink
{
    double amount = 0; // 0 not at all … 1 fully
    double weight = 1; // how strongly the sink applies
    QSizeF lean{0, 0}; // extra shadow offset, pt

    struct Shadow
    {
        double opacity = 0; // of black
        double radius = 0;  // pt
        QPointF offset;     // pt
        bool operator==(const Shadow&) const = default;
    };

    double saturation() const;
    double scale(bool reduceMotion) const; // about the item's centre
    Shadow shadow() const;

    // Sets the scale on the item and the saturation and shadow on its one
    // effect, which this installs on first use.
    void applyTo(QGraphicsItem* item) const;
    bool operator==(const PauseSink&) const = default;
};

// Saturation and shadow in one effect: an item carries one effect only.
class PauseSinkEffect : public QGraphicsEffect
{
    Q_OBJECT
public:
    explicit PauseSinkEffect(QObject* parent = nullptr);

    void setSink(const PauseSink& sink);
    const PauseSink& sink() const { return m_sink; }

    QRectF boundingRectFor(const QRectF& rect) const override;
    // Saturation s of one premultiplied pixel, about its luminance.
    static QRgb saturated(QRgb pixel, double s);

protected:
    void draw(QPainter* painter) override;

private:
    PauseSink m_sink;
};
