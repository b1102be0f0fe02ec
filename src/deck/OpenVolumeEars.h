#pragma once

#include "media/VolumeRoute.h"

#include <QColor>
#include <QGraphicsObject>
#include <QPointer>

class Ambience;
class NotchMotion;

// The system volume in the open ears: where the sound goes on the left, a
// level bar and the level as a number on the right. It takes no taps.
class OpenVolumeEars : public QGraphicsObject
{
    Q_OBJECT
public:
    // What one draw shows.
    struct Look
    {
        QString symbol;
        QString number; // the system level at once, without "%"
        double barW = 24;
        double fillW = 0; // the animated level; none at or below 0.001
        bool operator==(const Look&) const = default;
    };
    static Look look(double sys, double level, const VolumeRoute& route, double earW);
    // Coral in the touch looks, else white mixed 85 % towards the accent in OKLab.
    static QColor fill(const QColor& accent, bool touch);

    OpenVolumeEars(NotchMotion* motion, Ambience* ambience, QGraphicsItem* parent = nullptr);

    // The band: `left` is its left edge, each ear `earW` wide.
    void setBand(double left, double width, double height, double earW);
    void setSys(double sys);
    void setRoute(const VolumeRoute& route);

    QRectF boundingRect() const override { return m_band; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    QPointer<NotchMotion> m_motion;
    QPointer<Ambience> m_ambience;
    QRectF m_band;
    double m_earW = 0;
    double m_sys = 0.5;
    VolumeRoute m_route;
};
