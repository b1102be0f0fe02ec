#pragma once

#include "notch/NotchState.h"
#include "shell/ShellView.h"

#include <QGraphicsObject>
#include <QPointer>

class Ambience;
class EqualizerLayer;
class NotchMotion;
class NowPlaying;
class TokenAnimation;

// The equalizer in the right music wing of the closed notch, tinted with the
// artwork's accent. Leaves whenever another activity takes the closed notch
// and fades out as the panel opens. Takes no hits.
class EqualizerWing : public QGraphicsObject
{
    Q_OBJECT
public:
    EqualizerWing(NotchMotion* motion, Ambience* ambience, NotchState* state,
                  NowPlaying* nowPlaying, QGraphicsItem* parent = nullptr);

    // Another activity owns the closed notch.
    static bool taken(NotchState::Activity activity);
    static bool present(double wings, NotchState::Activity activity);
    static double opacity(double ph);
    // The equalizer's frame in the panel.
    static QRectF frame(const ShellGeometry& g, const QSizeF& notch);

    // Draws nothing itself: its children do.
    QRectF boundingRect() const override { return {}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    bool equalizerPresent() const { return m_present; }
    EqualizerLayer* equalizer() const { return m_eq; }

private:
    void refresh();
    void setPresent(bool present, bool taken);
    void applyOpacity();

    QPointer<NotchMotion> m_motion;
    QPointer<Ambience> m_ambience;
    QPointer<NotchState> m_state;
    QPointer<NowPlaying> m_nowPlaying;
    EqualizerLayer* m_eq = nullptr;
    bool m_present = false;
    double m_appear = 0; // the presence transition, 0…1
    QPointer<TokenAnimation> m_transition;
};
