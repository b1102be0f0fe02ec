#include "media/views/VialLiquid.h"

#include "media/VolumeShown.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "notch/ShellGeometry.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

QPainterPath LiquidFill::path(const QRectF& in) const
{
    const double usable = std::max(0.0, in.height() - headroom);
    const double l = std::max(level, 0.0);
    const double surface = in.bottom() - usable * std::min(l, 1.0);
    // past full the middle rises into the headroom, the walls hold the edges
    const double bulge = l > 1 ? std::min(headroom, (l - 1) * usable) : 0;
    constexpr int steps = 24;
    QPainterPath p;
    p.moveTo(in.bottomLeft());
    p.lineTo(in.bottomRight());
    for (int i = steps; i >= 0; --i) {
        const double u = double(i) / steps; // 0 left … 1 right
        const double x = in.left() + in.width() * u;
        const double wave = amp * std::sin(phase + 2 * std::numbers::pi * u);
        const double lean = tilt * (2 * u - 1);
        const double dome = bulge * std::sin(std::numbers::pi * u);
        const double y = std::clamp(surface - wave - lean - dome, in.top(), in.bottom());
        p.lineTo(x, y);
    }
    p.closeSubpath();
    return p;
}

VialLiquid::VialLiquid(NotchMotion* motion, NotchState* state, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_motion(motion)
    , m_state(state)
{
    setAcceptedMouseButtons(Qt::NoButton);
    connect(motion, &NotchMotion::changed, this, &VialLiquid::refresh);
    connect(state, &NotchState::notchSizeChanged, this, &VialLiquid::refresh);
    refresh();
}

QRectF VialLiquid::boundingRect() const
{
    return m_vial.adjusted(-2, -2, 2, 2);
}

void VialLiquid::setTint(const QColor& tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    update();
}

void VialLiquid::setTilt(double tilt)
{
    if (tilt == m_tilt)
        return;
    m_tilt = tilt;
    refresh();
}

void VialLiquid::refresh()
{
    if (!m_motion || !m_state)
        return;
    const QSizeF notch = m_state->notchSize();
    const ShellGeometry g =
        ShellGeometry::compute(*m_motion, notch, m_state->hasPhysicalNotch(), false);
    const double shown = VolumeShown::vial(m_motion->vol().x, m_motion->ph().x);
    setVisible(shown > 0.002);
    setOpacity(std::clamp(shown, 0.0, 1.0));
    if (!isVisible())
        return;
    // the right wing, mirroring the cover's place on the left
    const double side = std::max(notch.height() - 12, 4.0);
    const QRectF vial(320 + g.offsetX + g.width / 2 - 14 - side * 0.7, (notch.height() - side) / 2,
                      side * 0.7, side);
    if (vial != m_vial) {
        prepareGeometryChange();
        m_vial = vial;
    }
    const double slosh = m_motion->slosh().x;
    m_fill = {.level = m_motion->lvl().x,
              .amp = std::clamp(std::abs(slosh), 0.0, 3.0),
              .phase = slosh * 1.7,
              .tilt = m_tilt * std::clamp(slosh, -4.0, 4.0),
              .headroom = 2};
    update();
}

void VialLiquid::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_vial.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    const double r = std::min(m_vial.width(), m_vial.height()) * 0.3;
    QPainterPath glass;
    glass.addRoundedRect(m_vial, r, r);
    QColor empty = m_tint;
    empty.setAlphaF(0.18f);
    painter->fillPath(glass, empty);
    painter->setClipPath(glass);
    painter->fillPath(m_fill.path(m_vial), m_tint);
}
