#pragma once

#include "ui/Porcelain.h"

#include <QGraphicsObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

class Ambience;
class NotchMotion;
class NotchState;
class QVariantAnimation;

// The coloured dot under the closed notch in the porcelain look: green for a
// call, coral for a running timer, cobalt for a meeting, the artwork's accent
// while music plays.
class PorcelainDrop : public QGraphicsObject
{
    Q_OBJECT
public:
    // What the drop asks of the features that colour it; each is empty until
    // its feature exists, and an empty one answers no.
    struct Sources
    {
        std::function<bool()> call;
        std::function<bool()> timerRunning;
        std::function<bool(const QDateTime&)> meetingNear;
        std::function<bool()> playing; // the owner calls evaluate() when it changes
    };

    PorcelainDrop(NotchMotion* motion, NotchState* state, Ambience* ambience,
                  QGraphicsItem* parent = nullptr);

    Sources sources;

    QRectF boundingRect() const override;
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    // 1 at rest, fading to 0 as the shell opens.
    static double presence(double shellHeight, double notchHeight);
    static QColor colour(Porcelain::Tone tone, const QColor& accent);
    std::optional<Porcelain::Tone> tone() const { return m_tone; }
    // Re-reads the tone and the presence; the minute timer and the models call it.
    void evaluate();

private:
    QPointer<NotchMotion> m_motion;
    QPointer<NotchState> m_state;
    QPointer<Ambience> m_ambience;
    std::optional<Porcelain::Tone> m_tone;
    QColor m_shown; // the colour drawn, animating toward the tone's
    double m_k = 0;
    QTimer m_minute;
    QVariantAnimation* m_fade = nullptr; // colour changes
};
