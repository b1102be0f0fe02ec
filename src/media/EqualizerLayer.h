#pragma once

#include "media/SpectrumSim.h"

#include <QColor>
#include <QGraphicsObject>
#include <QTimer>

#include <array>
#include <vector>

// The small equalizer bars of the music wing. The bars' groove is made from
// the track key; they dance while playing and stand at a still shape when
// not. `entrance` grows them in with the wing.
class EqualizerLayer : public QGraphicsObject
{
    Q_OBJECT
public:
    static constexpr int barCount = 4;

    EqualizerLayer(const QSizeF& size, QGraphicsItem* parent = nullptr);

    void setPlaying(bool playing);
    void setTint(const QColor& tint);
    void setEntrance(double entrance);
    void setKey(const QString& key);
    void setSize(const QSizeF& size);

    // Bar heights as fractions of the height at a time (seconds); pure.
    static std::array<double, barCount> levels(const QString& key, bool playing, double t);
    // The track's four-bar loop as bar scales within 0.16…1.
    static SpectrumSim::Baked bakeScales(const QString& key);
    // The still bars under reduced motion: the loop's frame whose bars differ
    // most, or a fixed shape when even that one is nearly flat.
    static std::vector<double> stillHeights(const std::vector<std::vector<double>>& values);

    QRectF boundingRect() const override { return {QPointF(0, 0), m_size}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    void follow();

    QSizeF m_size;
    bool m_playing = false;
    QColor m_tint = Qt::white;
    double m_entrance = 1;
    QString m_key;
    QTimer m_frame; // the dance, only while playing
};
