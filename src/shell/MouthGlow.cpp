#include "shell/MouthGlow.h"

#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "ui/Porcelain.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

namespace {

constexpr double kMaxWidth = 240; // pt, however wide the shell grows
constexpr double kMaxHeight = 60; // pt

// Whether the mouth is open enough to show: below 0 (and NaN) is shut.
bool open(double mouth)
{
    return mouth >= 0 && std::min(mouth, 1.0) > 0.002;
}

} // namespace

MouthGlow::MouthGlow(NotchMotion* motion, NotchState* state, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_motion(motion)
    , m_state(state)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    connect(motion, &NotchMotion::changed, this, &MouthGlow::refresh);
    connect(state, &NotchState::notchSizeChanged, this, &MouthGlow::refresh);
    connect(state, &NotchState::hasPhysicalNotchChanged, this, &MouthGlow::refresh);
    refresh();
}

bool MouthGlow::wanted()
{
    return wanted(Porcelain::looks());
}

bool MouthGlow::wanted(const Porcelain::Looks& looks)
{
    return !looks.on && !looks.noir();
}

std::optional<MouthGlow::Glow> MouthGlow::glow(double mouth, const ShellGeometry& g)
{
    if (!open(mouth))
        return std::nullopt;
    const double w = std::max(0.0, std::min(g.width, kMaxWidth));
    const double h = std::max(0.0, std::min(g.height, kMaxHeight));
    // centred on the bottom of the shell, half way down a bulge
    const QPointF centre(kNotchFrame.center().x() + g.offsetX, g.height + 0.5 * g.bulgeDepth);
    return Glow{QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h), 0.06 * std::min(mouth, 1.0)};
}

void MouthGlow::refresh()
{
    if (!m_motion || !m_state)
        return;
    const double mouth = m_motion->mouth().x;
    std::optional<Glow> next;
    if (open(mouth))
        next = glow(mouth, ShellGeometry::compute(*m_motion, m_state->notchSize(),
                                                  m_state->hasPhysicalNotch(), false));
    if (next == m_glow)
        return;
    const bool moved = !next || !m_glow || next->rect != m_glow->rect;
    if (moved)
        prepareGeometryChange();
    m_glow = next;
    setVisible(m_glow.has_value());
    if (!moved)
        update();
}

void MouthGlow::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!m_glow || m_glow->rect.isEmpty())
        return;
    const QRectF r = m_glow->rect;
    // a unit circle stretched over the rectangle makes the gradient elliptical
    QRadialGradient gradient(QPointF(0, 0), 0.5);
    gradient.setColorAt(0, QColor::fromRgbF(1, 1, 1, float(m_glow->opacity)));
    gradient.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
    painter->save();
    painter->translate(r.center());
    painter->scale(r.width(), r.height());
    painter->fillRect(QRectF(-0.5, -0.5, 1, 1), gradient);
    painter->restore();
}
