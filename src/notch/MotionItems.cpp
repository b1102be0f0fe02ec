#include "notch/MotionItems.h"

#include "notch/NotchMotion.h"
#include "notch/ShellGeometry.h"
#include "ui/MT.h"
#include "ui/ViewKit.h"

namespace {

// What a reveal reads from the motion, the outline aside
Reveal::Inputs inputs(const Reveal& reveal, const NotchMotion& motion)
{
    Reveal::Inputs in;
    in.reduceMotion = MT::reduceMotion();
    in.contentSide = motion.contentSide();
    switch (reveal.axis) {
    case Reveal::Axis::c:
        in.value = motion.c().x;
        break;
    case Reveal::Axis::a:
        in.value = motion.a().x;
        break;
    case Reveal::Axis::pk:
        in.value = motion.pk().x;
        break;
    }
    return in;
}

bool guarded(const Reveal& reveal)
{
    return reveal.axis == Reveal::Axis::c && reveal.guards;
}

} // namespace

Effect revealEffect(const Reveal& reveal, const NotchMotion& motion)
{
    Reveal::Inputs in = inputs(reveal, motion);
    if (guarded(reveal) && reveal.frame && reveal.begun(in))
        in.shell = shellRect(motion);
    return reveal.effect(in);
}

QRectF shellRect(const NotchMotion& motion)
{
    const ShellGeometry g =
        ShellGeometry::compute(motion, motion.notch(), motion.hasNotch(), false);
    return {320 - g.width / 2 + g.offsetX, 0, g.width, g.height};
}

// ---- MotionFollower ----

MotionFollower::MotionFollower(NotchMotion* motion, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_motion(motion)
{
    setFlag(ItemHasNoContents);
    if (motion)
        connect(motion, &NotchMotion::changed, this, &MotionFollower::refresh);
}

void MotionFollower::refresh()
{
    if (m_motion && isVisible())
        follow(*m_motion);
}

QVariant MotionFollower::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemVisibleHasChanged && value.toBool())
        refresh();
    return QGraphicsObject::itemChange(change, value);
}

// ---- RevealItem ----

RevealItem::RevealItem(NotchMotion* motion, const Reveal& reveal, const QRectF& rect,
                       QGraphicsItem* parent)
    : MotionFollower(motion, parent)
    , m_reveal(reveal)
    , m_rect(rect)
{
    refresh();
}

void RevealItem::setRect(const QRectF& rect)
{
    if (m_rect == rect)
        return;
    prepareGeometryChange();
    m_rect = rect;
    m_applied = false;
    refresh();
}

void RevealItem::follow(const NotchMotion& motion)
{
    Reveal::Inputs in = inputs(m_reveal, motion);
    // an element that has not begun to come in needs no guard: it is measured
    // only when the outline may still hold it back
    if (guarded(m_reveal) && m_reveal.begun(in)) {
        // measured without the reveal's own transform, in the panel's frame
        const QRectF local = m_rect.translated(pos());
        const QRectF inPanel = parentItem() ? parentItem()->mapRectToScene(local) : local;
        m_reveal.frame = Reveal::measured(inPanel);
        in.shell = shellRect(motion);
    }
    const Effect e = m_reveal.effect(in);
    // most frames leave a reveal as it was: nothing to work out or set then
    if (e == m_effect && m_applied)
        return;
    m_effect = e;
    m_applied = true;
    e.applyTo(this, m_rect);
}

// ---- TallFadeItem ----

TallFadeItem::TallFadeItem(NotchMotion* motion, const TallFade& fade, QGraphicsItem* parent)
    : MotionFollower(motion, parent)
    , m_fade(fade)
{
    refresh();
}

void TallFadeItem::follow(const NotchMotion& motion)
{
    const double tall = motion.tall().x;
    setOpacity(m_fade.opacity(tall));
    HitGate::set(this, m_fade.takesHits(tall));
}
