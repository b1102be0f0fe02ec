#include "cards/views/LiveWings.h"

#include "Desk/DeskTimers.h"
#include "Desk/TimerRules.h"
#include "light/ChargeRules.h"
#include "notch/NotchMotion.h"
#include "notch/ShellGeometry.h"
#include "ui/NoirKit.h"
#include "ui/Symbols.h"

#include <QPainter>

namespace {
constexpr double kPanelMid = 320; // the panel's centre, where the notch hangs
constexpr double kRingInset = 3;  // pt between the wing's box and its ring
constexpr double kRingLine = 2;
} // namespace

LiveWings::LiveWings(const Inputs& in, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m(in)
{
    if (!m.timers)
        m.timers = &DeskTimers::shared();
    if (!m.queue)
        m.queue = &WorkQueue::main();
    setAcceptedMouseButtons(Qt::NoButton);
    m_ring = new TimerRing(1, kRingLine, this);
    m_ring->hide();
    if (m.motion)
        connect(m.motion, &NotchMotion::changed, this, &LiveWings::refresh);
    if (m.state) {
        connect(m.state, &NotchState::activityChanged, this, &LiveWings::refresh);
        connect(m.state, &NotchState::quietChanged, this, &LiveWings::refresh);
        connect(m.state, &NotchState::notchSizeChanged, this, &LiveWings::refresh);
    }
    connect(m.timers, &DeskTimers::timersChanged, this, [this] {
        m_tick.cancel(); // a pause, a resume or five more minutes: read again now
        showTimer();
    });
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
    if (!m.state || !m.motion)
        return;
    m_activity = m.state->activity();
    // the closed wings' one visibility rule, shared with the charging wings
    m_vis = ChargeRules::wingVis(m.motion->a().x, m.motion->ph().x);
    const bool shown = shows(m_activity, m.state->quiet(), m_vis);
    setVisible(shown);
    if (shown) {
        const ShellGeometry g = ShellGeometry::compute(*m.motion, m.state->notchSize(),
                                                       m.state->hasPhysicalNotch(), false);
        const Boxes b = boxes(g.width, g.offsetX, m.state->notchSize());
        if (b.left != m_boxes.left || b.right != m_boxes.right) {
            prepareGeometryChange();
            m_boxes = b;
            const QRectF r = b.right.adjusted(kRingInset, kRingInset, -kRingInset, -kRingInset);
            m_ring->setSize(r.width());
            m_ring->setPos(r.topLeft());
        }
        setOpacity(m_vis);
        update();
    }
    showTimer();
}

void LiveWings::showTimer()
{
    const bool timer = isVisible() && m_activity == NotchState::Activity::timer;
    m_ring->setVisible(timer);
    if (!timer) {
        m_tick.cancel(); // hidden: nothing to run down
        return;
    }
    const QDateTime now = m.now ? m.now() : QDateTime::currentDateTimeUtc();
    const QList<DeskTimer> live = TimerRules::running(m.timers->timers(), now);
    if (live.isEmpty()) {
        m_ring->set(0, false);
        m_tick.cancel();
        return;
    }
    const DeskTimer& first = live.front();
    const bool counting = !first.pausedLeft;
    m_ring->set(TimerRules::ringFill(first, now), counting);
    if (!counting)
        m_tick.cancel();
    else if (!m_tick.pending())
        m_tick = m.queue->after(1, this, [this] { showTimer(); });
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
        // the right wing is the ring, a child of its own
        Symbols::paint(painter, QStringLiteral("timer"), m_boxes.left, Noir::coral());
    }
    painter->restore();
}
