#include "shell/views/EqualizerWing.h"

#include "base/Math.h"
#include "light/Ambience.h"
#include "media/EqualizerLayer.h"
#include "media/NowPlaying.h"
#include "notch/NotchMotion.h"
#include "ui/TokenAnimation.h"
#include "ui/Transitions.h"

EqualizerWing::EqualizerWing(NotchMotion* motion, Ambience* ambience, NotchState* state,
                             NowPlaying* nowPlaying, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_motion(motion)
    , m_ambience(ambience)
    , m_state(state)
    , m_nowPlaying(nowPlaying)
{
    setFlag(ItemHasNoContents);
    setAcceptedMouseButtons(Qt::NoButton);
    m_eq = new EqualizerLayer(QSizeF(20, 16), this);
    m_eq->setVisible(false);
    connect(motion, &NotchMotion::changed, this, &EqualizerWing::refresh);
    connect(state, &NotchState::activityChanged, this, &EqualizerWing::refresh);
    connect(state, &NotchState::notchSizeChanged, this, &EqualizerWing::refresh);
    connect(nowPlaying, &NowPlaying::changed, this, &EqualizerWing::refresh);
    connect(nowPlaying, &NowPlaying::isPlayingChanged, this, &EqualizerWing::refresh);
    if (ambience)
        connect(ambience, &Ambience::paletteChanged, this, &EqualizerWing::refresh);
    refresh();
}

bool EqualizerWing::taken(NotchState::Activity activity)
{
    using A = NotchState::Activity;
    switch (activity) {
    case A::volume:
    case A::charging:
    case A::alert:
    case A::call:
    case A::timer:
    case A::notice:
        return true;
    case A::none:
    case A::music:
    case A::peek:
        return false;
    }
    return false;
}

bool EqualizerWing::present(double wings, NotchState::Activity activity)
{
    return wings > 0.2 && !taken(activity);
}

double EqualizerWing::opacity(double ph)
{
    return 1 - Math::smoothstep(ph / 0.2);
}

QRectF EqualizerWing::frame(const ShellGeometry& g, const QSizeF& notch)
{
    const double h = notch.height();
    const double w = h - 12;
    const double cx = 320 + g.offsetX + g.width / 2 - 14 - w / 2;
    return {cx - w / 2, h / 2 - (h - 16) / 2, w, h - 16};
}

void EqualizerWing::refresh()
{
    if (!m_motion || !m_state || !m_nowPlaying)
        return;
    const ShellGeometry g =
        ShellGeometry::compute(*m_motion, m_state->notchSize(), m_state->hasPhysicalNotch(), false);
    setTransform(hangingScale(g));
    const double a = m_motion->a().x;
    setPresent(present(a, m_state->activity()), taken(m_state->activity()));
    if (!m_present && m_appear <= 0)
        return;
    const QRectF f = frame(g, m_state->notchSize());
    m_eq->setSize(f.size());
    m_eq->setPos(f.topLeft());
    m_eq->setPlaying(m_nowPlaying->isPlaying());
    m_eq->setKey(m_nowPlaying->trackKey());
    m_eq->setEntrance(a);
    if (m_ambience)
        m_eq->setTint(m_ambience->palette().accent);
    applyOpacity();
}

void EqualizerWing::setPresent(bool present, bool taken)
{
    if (present == m_present)
        return;
    m_present = present;
    if (m_transition)
        m_transition->stop();
    const double from = m_appear;
    const double to = present ? 1 : 0;
    auto* anim = new TokenAnimation(MT::anim(taken ? MT::cardOut : MT::cardIn), 0, this);
    m_transition = anim;
    connect(anim, &TokenAnimation::valueChanged, this, [this, from, to](double v) {
        m_appear = from + (to - from) * v;
        applyOpacity();
    });
    m_appear = from;
    m_eq->setVisible(true);
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void EqualizerWing::applyOpacity()
{
    const double ph = m_motion ? m_motion->ph().x : 0;
    const double op = m_appear * opacity(ph);
    m_eq->setOpacity(op);
    const bool shown = m_present || m_appear > 0.001;
    m_eq->setVisible(shown);
    if (!shown)
        m_eq->setPlaying(false);
}
