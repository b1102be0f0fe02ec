#pragma once

#include "Tovo/live/PulsePresenter.h"
#include "notch/ShellGeometry.h"

#include <QDateTime>
#include <QGraphicsObject>
#include <QPointer>

#include <functional>
#include <optional>

class ModeModel;
class NotchMotion;
class NotchState;
class QTimer;
class TokenAnimation;
class TovoLive;
class VeilCenter;

// The pieces of an ear, drawn by the ears and sized for their layout.
namespace EarTab {
inline constexpr double outer = 10; // pt of padding on the side away from the notch
inline constexpr double inner = 18; // pt on the side that faces the notch
inline constexpr double corner = 9; // pt, the outer bottom corner
// A black tab: square top, square inner bottom, rounded outer bottom corner.
// side -1 is the left ear, +1 the right one.
QPainterPath path(const QRectF& rect, int side);
} // namespace EarTab

namespace EarMark {
// The frame of the mark: 11 pt for a ring, 7 for a stale hollow dot, else 6.
double size(const std::optional<Fuse>& fuse, bool stale);
void paint(QPainter* painter, const QRectF& rect, const std::optional<Fuse>& fuse, bool stale);
} // namespace EarMark

// Two black tabs beside the closed notch: the overdue count on the left, the
// waiting count with the most urgent reply window's ring on the right. The
// counts are read again only at the dates of EarsClock, on one single-shot
// timer; the visibility and the stretch follow the spring axes every frame.
// The ears never take the pointer.
class TovoEars : public QGraphicsObject
{
    Q_OBJECT
public:
    struct Inputs
    {
        NotchMotion* motion = nullptr;
        NotchState* state = nullptr;
        TovoLive* live = nullptr;
        VeilCenter* veil = nullptr;
        ModeModel* mode = nullptr;      // none: shown in every mode
        std::function<QDateTime()> now; // empty: the wall clock
    };

    // Where the two tabs lie in the panel, before the outline's stretch.
    struct Layout
    {
        std::optional<QRectF> left;
        std::optional<QRectF> right;
        bool operator==(const Layout&) const = default;
    };

    explicit TovoEars(const Inputs& in, QGraphicsItem* parent = nullptr);

    // 0 gone ... 1 shown: gone once the notch is a fifth open, stepping aside
    // while the volume shows or a band hangs below the camera.
    static double visibility(double ph, double vol, double pk);
    static Layout layout(const PulseEars& ears, const ShellGeometry& geo, double notchHeight);

    const PulseEars& ears() const { return m_ears; }
    // The date the single-shot timer is armed for; none when nothing is due.
    const std::optional<QDateTime>& nextRedraw() const { return m_next; }
    // Whether the ears draw anything now.
    bool drawing() const;

    // The tabs drawn now, the fading ones included, before the outline's stretch.
    QRectF boundingRect() const override { return m_bounds; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    // The counts, the timer and the key: at the clock's dates and on a change
    // of the feed, the veil, the notch state or the mode.
    void evaluate();
    // Visibility and stretch, on every frame of the springs.
    void follow();
    void paintEars(QPainter* painter, const PulseEars& ears, double alpha) const;
    // Takes the tabs' rectangle as the bounds when it changed.
    void place();
    QDateTime now() const;

    Inputs m_in;
    QPointer<NotchMotion> m_motion;
    QPointer<NotchState> m_state;
    QPointer<TovoLive> m_live;
    QPointer<VeilCenter> m_veil;
    QPointer<ModeModel> m_mode;

    PulseEars m_ears;
    PulseEars m_was; // the ears before the last key change, fading out
    std::optional<QString> m_key;
    double m_blend = 1; // 0 ... 1, the new ears over the old
    ShellGeometry m_geo;
    double m_v = 0; // visibility
    QRectF m_bounds;
    std::optional<QDateTime> m_next;
    QTimer* m_timer = nullptr; // single shot, armed at m_next
    QPointer<TokenAnimation> m_animation;
};
