#pragma once

#include "notch/ShellGeometry.h"

#include <QGraphicsObject>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <limits>
#include <optional>

class Ambience;
class AmbientConductor;
class NotchMotion;
class NotchState;
class TokenAnimation;

// A one-shot sheen: a slanted band of soft white light that crosses the shell
// once from left to right when something new arrives (playback starts, a
// palette blooms, a new cover comes in, the notch opens). Triggers within a
// quarter second of each other give one sweep. It only brightens what lies
// below, and draws nothing at rest.
class SweepLight : public QGraphicsObject
{
    Q_OBJECT
public:
    struct Models
    {
        NotchMotion* motion = nullptr;
        NotchState* state = nullptr;
        Ambience* ambience = nullptr;
        AmbientConductor* conductor = nullptr;
    };
    explicit SweepLight(const Models& models, QGraphicsItem* parent = nullptr);

    // The looks with a glow, unless "sweep" is hidden.
    static bool wanted();
    // Whether a trigger at `now` merges into the sweep started at `firedAt`.
    static bool merges(double firedAt, double now, double slowmo);
    // The band's centre at progress p over a shell, in the panel's points.
    static QPointF bandCentre(const ShellGeometry& g, double p);
    // The band at progress p, in the panel's points.
    static void paintBand(QPainter& painter, const ShellGeometry& g, double p);
    // The panel's points the band at progress p covers, smoothed edges included.
    static QRectF bandReach(const ShellGeometry& g, double p);

    // The cover's identity: the first value is taken as current, a repeat is
    // ignored, any other sweeps.
    void setArtwork(const QUuid& id);
    // Starts a sweep unless reduced motion is on or one just started.
    void fire();

    bool on() const { return m_on; }
    double progress() const { return m_p; }
    int runs() const { return m_run; }

    // The band while a sweep runs; nothing at rest.
    QRectF boundingRect() const override { return m_on ? bandReach(m_g, m_p) : QRectF(); }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    // The media clock; tests replace it.
    std::function<double()> clock;

private:
    void setProgress(double p);
    // Follows the outline and the progress; the band's old and new places repaint.
    void refresh(bool on, double p);

    Models m;
    bool m_on = false;
    double m_p = 0;
    ShellGeometry m_g; // the outline the band crosses
    int m_run = 0;
    double m_firedAt = -std::numeric_limits<double>::infinity();
    std::optional<QUuid> m_artwork;
    QPointer<TokenAnimation> m_anim;
};
