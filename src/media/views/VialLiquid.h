#pragma once

#include "media/VolumeRoute.h"

#include <QColor>
#include <QGraphicsObject>
#include <QPainterPath>
#include <QPointer>

class NotchMotion;
class NotchState;
struct ShellGeometry;

// The liquid outline of the volume vial: the surface at `level` of the height
// under the kept `headroom`, waving by `amp` at `phase`, leaning by `tilt`;
// a level past 1 bulges up into the headroom.
struct LiquidFill
{
    double level = 0;
    double amp = 0;      // points
    double phase = 0;    // radians
    double tilt = 0;     // points the right edge stands above the left, halved
    double headroom = 4; // points

    QPainterPath path(const QRectF& in) const;
};

// The volume display of the closed notch, in its right wing: the vial filled
// to the level and sloshing with its changes, and beside it the output's
// symbol over the level as a number. Muted, the symbol is the crossed-out
// speaker, as in the open notch's ears. It shows while the volume axis is up
// and the notch is closed.
class VialLiquid : public QGraphicsObject
{
    Q_OBJECT
public:
    static constexpr double liquidHeight = 26; // pt: the liquid column of the closed notch
    static constexpr double headroom = 2;      // pt kept free above it for a bulge past 100 %

    // What the display names beside the liquid.
    struct Sound
    {
        double level = 0.5; // the system level, shown at once as the number
        VolumeRoute route;
        bool muted = false;
        bool operator==(const Sound&) const = default;
    };
    // Where it draws, in panel points.
    struct Layout
    {
        QRectF glass;  // the vial
        QRectF symbol; // the output's symbol
        QRectF number; // the level's number
        bool operator==(const Layout&) const = default;
    };
    static Layout layout(const ShellGeometry& g);
    // The output's symbol: the crossed-out speaker while muted, else headphones or a speaker.
    static QString symbol(const Sound& sound);

    VialLiquid(NotchMotion* motion, NotchState* state, QGraphicsItem* parent = nullptr);

    void setTint(const QColor& tint);
    void setTilt(double tilt);
    void setSound(const Sound& sound);
    QRectF vial() const { return m_layout.glass; }

    QRectF boundingRect() const override;
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    void refresh();

    QPointer<NotchMotion> m_motion;
    QPointer<NotchState> m_state;
    Layout m_layout;
    Sound m_sound;
    LiquidFill m_fill;
    double m_tilt = 0;
    QColor m_tint = Qt::white;
};
