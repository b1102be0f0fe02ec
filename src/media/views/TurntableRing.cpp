#include "media/views/TurntableRing.h"

#include "media/HeroArtwork.h"
#include "media/NowPlaying.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "notch/ShellGeometry.h"

#include <QPainter>

#include <algorithm>

TurntableRing::TurntableRing(NotchMotion* motion, NotchState* state, NowPlaying* nowPlaying,
                             QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_motion(motion)
    , m_state(state)
    , m_nowPlaying(nowPlaying)
{
    setAcceptedMouseButtons(Qt::NoButton);
    connect(motion, &NotchMotion::changed, this, &TurntableRing::refresh);
    connect(state, &NotchState::notchSizeChanged, this, &TurntableRing::refresh);
    connect(nowPlaying, &NowPlaying::sourceChanged, this, &TurntableRing::refresh);
    refresh();
}

void TurntableRing::setHeld(bool held)
{
    if (held == m_held)
        return;
    m_held = held;
    refresh();
}

void TurntableRing::setTint(const QColor& tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    update();
}

void TurntableRing::refresh()
{
    if (!m_motion || !m_state || !m_nowPlaying)
        return;
    const double ph = std::clamp(m_motion->ph().x, 0.0, 1.0);
    // the ring shows while the turntable is in hand and a track can be turned
    setVisible(m_held && m_nowPlaying->source().has_value() && ph > 0.5);
    if (!isVisible())
        return;
    setOpacity((ph - 0.5) / 0.5);
    const QSizeF notch = m_state->notchSize();
    const ShellGeometry g =
        ShellGeometry::compute(*m_motion, notch, m_state->hasPhysicalNotch(), false);
    const HeroPath::Slot home =
        HeroPath::home(notch.height(), g.offsetX, std::clamp(m_motion->tall().x, 0.0, 1.0));
    const QRectF ring = home.rect.adjusted(-5, -5, 5, 5);
    if (ring != m_ring) {
        prepareGeometryChange();
        m_ring = ring;
    }
    m_angle = m_motion->spin().x;
    update();
}

void TurntableRing::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_ring.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    QColor faint = m_tint;
    faint.setAlphaF(0.3f);
    const double r = std::min(m_ring.width(), m_ring.height()) / 2;
    painter->setPen(QPen(faint, 1.5));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(m_ring.center(), r, r);
    // a bright arc shows the turn
    QPen arc(m_tint, 2, Qt::SolidLine, Qt::RoundCap);
    painter->setPen(arc);
    const QRectF box(m_ring.center() - QPointF(r, r), QSizeF(2 * r, 2 * r));
    painter->drawArc(box, int((90 - m_angle) * 16), -48 * 16);
}
