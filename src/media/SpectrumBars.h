#pragma once

#include "media/SpectrumSim.h"

#include <QColor>
#include <QGraphicsObject>
#include <QTimer>

// The simulated spectrum: `bars` bars laid out at `size`, seeded by the track
// key, dancing while playing and resting low when not; with `peakHold` a
// small cap marks each bar's recent peak. Hidden bars draw and tick nothing.
class SpectrumBars : public QGraphicsObject
{
    Q_OBJECT
public:
    SpectrumBars(int bars, const QSizeF& size, bool peakHold, QGraphicsItem* parent = nullptr);

    void setPlaying(bool playing);
    void setKey(const QString& key);
    void setHidden(bool hidden);
    void setTint(const QColor& tint);
    bool hidden() const { return m_hidden; }
    bool ticking() const { return m_frame.isActive(); }

    const SpectrumSim& sim() const { return m_sim; }

    QRectF boundingRect() const override { return {QPointF(0, 0), m_size}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    void follow();

    int m_bars;
    QSizeF m_size;
    bool m_peakHold;
    bool m_playing = false;
    bool m_hidden = false;
    QString m_key;
    QColor m_tint = Qt::white;
    SpectrumSim m_sim;
    QTimer m_frame;
};
