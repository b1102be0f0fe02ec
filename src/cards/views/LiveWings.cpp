#include "cards/views/LiveWings.h"

#include "light/ChargeRules.h"
#include "notch/NotchMotion.h"
#include "notch/ShellGeometry.h"
#include "ui/NoirKit.h"
#include "ui/Symbols.h"

#include <QPainter>

namespace {
constexpr double kPanelMid = 320; // the panel's centre, where the notch hangs
}

LiveWings::LiveWings(NotchState* state, NotchMotion* motion, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_state(state)
    , m_motion(motion)
{
    setAcceptedMouseButtons(Qt::NoButton);
    if (motion)
        connect(motion, &NotchMotion::changed, this, &LiveWings::refresh);
    if (state) {
        connect(state, &NotchState::activityChanged, this, &LiveWings::refresh);
        connect(state, &NotchState::quietChanged, this, &LiveWings::refresh);
        connect(state, &NotchState::notchSizeChanged, this, &LiveWings::refresh);
    }
    refresh();
}

QRectF LiveWings::boundingRect() const
{
    return m_boxes.left.united(m_boxes.right);
}

LiveWings::Boxes LiveWings::boxes(double shellWidth, double offsetX, const QSizeF& notch)
{
    const double h = notch.height();
    const double side = h - 12; // a square mark, 6 pt clear of the edges
    const double mid = kPanelMid + offsetX;
    const double half = shellWidth / 2;
    return {QRectF(mid - half + 10, (h - side) / 2, side, side),
            QRectF(mid + half - 10 - side, (h - side) / 2, side, side)};
}

bool LiveWings::shows(NotchState::Activity activity, bool quiet, double wingVis)
{
    using A = NotchState::Activity;
    return !quiet && wingVis > 0 && (activity == A::call || activity == A::timer);
}

void LiveWings::refresh()
{
    if (!m_state || !m_motion)
        return;
    m_activity = m_state->activity();
    // the closed wings' one visibility rule, shared with the charging wings
    m_vis = ChargeRules::wingVis(m_motion->a().x, m_motion->ph().x);
    const bool shown = shows(m_activity, m_state->quiet(), m_vis);
    setVisible(shown);
    if (!shown)
        return; // laid out again when it shows
    const ShellGeometry g =
        ShellGeometry::compute(*m_motion, m_state->notchSize(), m_state->hasPhysicalNotch(), false);
    const Boxes b = boxes(g.width, g.offsetX, m_state->notchSize());
    if (b.left != m_boxes.left || b.right != m_boxes.right) {
        prepareGeometryChange();
        m_boxes = b;
    }
    setOpacity(m_vis);
    update();
}

void LiveWings::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    using A = NotchState::Activity;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (m_activity == A::call) {
        Symbols::paint(painter, QStringLiteral("phone.fill"), m_boxes.left, IOS::green());
        painter->setPen(Qt::NoPen);
        painter->setBrush(IOS::green());
        const QPointF c = m_boxes.right.center();
        painter->drawEllipse(c, 4, 4);
    } else if (m_activity == A::timer) {
        Symbols::paint(painter, QStringLiteral("timer"), m_boxes.left, Noir::coral());
        painter->setPen(QPen(Noir::ring(), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(m_boxes.right.adjusted(3, 3, -3, -3));
    }
    painter->restore();
}
