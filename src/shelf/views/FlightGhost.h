#pragma once

#include "shelf/DropFX.h"

#include <QGraphicsObject>

#include <memory>

class QVariantAnimation;

// One flying file: its icon in 40 × 40 pt with a soft shadow, centred on the
// pose of its flight. Before launch it sits at the drop point at 1.15 size;
// when the flight launches it plays the flight's timeline once.
class FlightGhost : public QGraphicsObject
{
    Q_OBJECT
public:
    FlightGhost(const DropFX::Flight& flight, QGraphicsItem* parent = nullptr);
    ~FlightGhost() override;

    QRectF boundingRect() const override { return {-20, -20, 40, 40}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    void setFlight(const DropFX::Flight& flight);
    // The pose t seconds into the flight.
    void setTime(double t);
    const DropFX::Pose& pose() const { return m_pose; }
    bool flying() const;

private:
    void apply(const DropFX::Pose& pose);

    DropFX::Flight m_flight;
    DropFX::Timeline m_timeline;
    DropFX::Pose m_pose;
    std::unique_ptr<QVariantAnimation> m_play;
};
