#pragma once

#include "notch/ShellGeometry.h"

#include <QGraphicsObject>
#include <QPointer>

#include <optional>

class NotchMotion;
class NotchState;
class TokenAnimation;
class VeilCenter;

// The sign that the veil is up: a small black tab with a crossed-out eye that
// hangs under the notch while the Tovo features are on. Laid over the whole
// panel; it takes no click and adds nothing to the panel's input shape. It
// fades with the veil's reasons; the quiet notch and the Tovo switch hide it
// at once.
class VeilLip : public QGraphicsObject
{
    Q_OBJECT
public:
    static constexpr QSizeF tabSize{22, 14};

    struct Inputs
    {
        NotchMotion* motion = nullptr;
        NotchState* state = nullptr;
        VeilCenter* veil = nullptr;
        bool tovoOn = false; // the Tovo switch, fixed for the run
    };
    explicit VeilLip(const Inputs& in, QGraphicsItem* parent = nullptr);

    // The tab's centre under an outline: the middle of the panel following
    // the notch sideways, 6 pt below its bottom edge, never below 376 pt.
    static QPointF tabCentre(const ShellGeometry& g);
    // The tab's outline in a rectangle: square top, 7 pt rounded bottom corners.
    static QPainterPath tabPath(const QRectF& rect);

    // Where the tab is drawn now, fading included; none while it shows nothing.
    // Without a compositing manager the panel's visible shape must hold it.
    std::optional<QRectF> tabRect() const;

    // The tab, smoothed edges included.
    QRectF boundingRect() const override
    {
        return m_shown ? m_shown->adjusted(-1, -1, 1, 1) : QRectF();
    }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

signals:
    // tabRect() came, went or moved.
    void tabChanged();

private:
    // The three conditions but the fade: not quiet, Tovo on, reasons.
    bool wanted() const;
    void refresh();
    void fadeTo(double target);

    Inputs m_in;
    QPointer<NotchMotion> m_motion;
    QPointer<NotchState> m_state;
    QPointer<VeilCenter> m_veil;
    double m_fade = 0;   // the reasons' fade, 0 ... 1
    double m_target = 0; // where the fade is heading
    QPointer<TokenAnimation> m_animation;
    std::optional<QRectF> m_shown; // the last tabRect() told
};
