#include "light/AuraView.h"

#include "light/Ambience.h"
#include "light/AmbientConductor.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "notch/ShellGeometry.h"
#include "ui/MT.h"
#include "ui/Porcelain.h"
#include "ui/TokenAnimation.h"

#include <algorithm>

AuraView::AuraView(const Models& models, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m(models)
{
    setFlag(ItemHasNoContents);
    setAcceptedMouseButtons(Qt::NoButton);
    if (m.motion)
        connect(m.motion, &NotchMotion::changed, this, &AuraView::refresh);
    if (m.state) {
        connect(m.state, &NotchState::notchSizeChanged, this, &AuraView::refresh);
        connect(m.state, &NotchState::hasPhysicalNotchChanged, this, &AuraView::refresh);
    }
    if (m.ambience)
        connect(m.ambience, &Ambience::paletteChanged, this, &AuraView::refresh);
    if (m.conductor) {
        connect(m.conductor, &AmbientConductor::changed, this, &AuraView::refresh);
        connect(m.conductor, &AmbientConductor::playSparkChanged, this, &AuraView::refresh);
    }
    refresh();
}

bool AuraView::wanted()
{
    return !Porcelain::on() && !Porcelain::noir() && !MT::hidden(QStringLiteral("aura"));
}

void AuraView::setTrack(const Track& track)
{
    if (track == m_track)
        return;
    m_track = track;
    refresh();
}

void AuraView::refresh()
{
    if (!m.motion || !m.state || !m.conductor)
        return;
    const double fade = AuraGeometry::fade(m.motion->ph().x);
    if (!AuraGeometry::present(m.conductor->lit(), m.conductor->visible(), fade)) {
        remove();
        return;
    }
    const QSizeF notch = m.state->notchSize();
    const ShellGeometry g =
        ShellGeometry::compute(*m.motion, notch, m.state->hasPhysicalNotch(), false);
    const AuraGeometry::Placement place =
        AuraGeometry::placement(notch, g.offsetX, m.motion->a().x, m.motion->swell().x);
    if (!m_glow) {
        // each appearance is a fresh stack: its first palette shows without a bloom
        m_glow = new AuraGlow(m.appearance, this);
        m_glow->setOpacity(0);
        m_in = new TokenAnimation(MT::anim(MT::embers), 0, m_glow);
        connect(m_in, &TokenAnimation::valueChanged, m_glow,
                [glow = m_glow.data()](double v) { glow->setOpacity(v); });
        m_in->start(QAbstractAnimation::DeleteWhenStopped);
    }
    m_glow->setPos(place.frame.topLeft());
    m_glow->setSize(place.frame.size());
    m_glow->apply({.palette = m.ambience ? m.ambience->palette() : Palette::neutral(),
                   .key = m_track.key,
                   .playing = m_track.playing,
                   .ember = m.conductor->phase() == AmbientPhase::embers,
                   .live = m.conductor->auraLive(),
                   .fade = fade,
                   .anchor = place.anchor,
                   .spark = m.conductor->playSpark(),
                   .bpm = m_track.bpm,
                   .energy = m_track.energy});
}

void AuraView::remove()
{
    if (!m_glow)
        return;
    if (m_in)
        m_in->stop();
    AuraGlow* leaving = m_glow;
    m_glow = nullptr;
    const double from = leaving->opacity();
    auto* out = new TokenAnimation(MT::anim(MT::embers), 0, leaving);
    connect(out, &TokenAnimation::valueChanged, leaving,
            [leaving, from](double v) { leaving->setOpacity(from * (1 - v)); });
    connect(out, &QAbstractAnimation::finished, leaving, &QObject::deleteLater);
    out->start(QAbstractAnimation::DeleteWhenStopped);
}
