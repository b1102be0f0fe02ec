#include "light/SweepLight.h"

#include "base/Clock.h"
#include "light/Ambience.h"
#include "light/AmbientConductor.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "ui/MT.h"
#include "ui/Porcelain.h"
#include "ui/TokenAnimation.h"

#include <QLinearGradient>
#include <QPainter>

SweepLight::SweepLight(const Models& models, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m(models)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setVisible(false);
    if (m.conductor)
        connect(m.conductor, &AmbientConductor::playSparkChanged, this, &SweepLight::fire);
    if (m.ambience)
        connect(m.ambience, &Ambience::bloomStartsChanged, this, &SweepLight::fire);
    if (m.state) {
        connect(m.state, &NotchState::expandedChanged, this, [this] {
            if (m.state->expanded())
                fire();
        });
    }
    if (m.motion) {
        connect(m.motion, &NotchMotion::changed, this, [this] {
            if (m_on)
                refresh(m_on, m_p);
        });
    }
}

bool SweepLight::wanted()
{
    // the looks that have the aura
    return !Porcelain::on() && !Porcelain::noir() && !MT::hidden(QStringLiteral("sweep"));
}

bool SweepLight::merges(double firedAt, double now, double slowmo)
{
    return now - firedAt < 0.25 * slowmo;
}

QPointF SweepLight::bandCentre(const ShellGeometry& g, double p)
{
    return {g.offsetX + 320 + (g.width / 2 + 40) * (2 * p - 1), g.height / 2};
}

void SweepLight::setArtwork(const QUuid& id)
{
    if (!m_artwork) {
        m_artwork = id;
        return;
    }
    if (id == *m_artwork)
        return;
    m_artwork = id;
    fire();
}

void SweepLight::fire()
{
    if (MT::reduceMotion())
        return;
    const double now = clock ? clock() : Clock::now();
    if (merges(m_firedAt, now, MT::slowmo()))
        return;
    m_firedAt = now;
    const int run = ++m_run;
    if (m_anim)
        m_anim->stop();
    refresh(true, 0);
    auto* anim = new TokenAnimation(MT::anim(MT::sweep), 0, this);
    m_anim = anim;
    connect(anim, &TokenAnimation::valueChanged, this, &SweepLight::setProgress);
    connect(anim, &QAbstractAnimation::finished, this, [this, run] {
        if (run != m_run)
            return;
        refresh(false, m_p);
    });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void SweepLight::setProgress(double p)
{
    if (p != m_p)
        refresh(m_on, p);
}

void SweepLight::refresh(bool on, double p)
{
    const ShellGeometry g = m.motion && m.state
                                ? ShellGeometry::compute(*m.motion, m.state->notchSize(),
                                                         m.state->hasPhysicalNotch(), false)
                                : m_g;
    if (on == m_on && p == m_p && g == m_g)
        return;
    prepareGeometryChange();
    m_on = on;
    m_p = p;
    m_g = g;
    setVisible(on);
}

void SweepLight::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_on && m.motion && m.state)
        paintBand(*painter, m_g, m_p);
}

QRectF SweepLight::bandReach(const ShellGeometry& g, double p)
{
    const QRectF band(-20, -(g.height + 20), 40, 2 * g.height + 40);
    QTransform t;
    t.translate(bandCentre(g, p).x(), bandCentre(g, p).y());
    t.rotate(20);
    return t.mapRect(band).adjusted(-1, -1, 1, 1);
}

void SweepLight::paintBand(QPainter& painter, const ShellGeometry& g, double p)
{
    const QRectF band(-20, -(g.height + 20), 40, 2 * g.height + 40);
    QLinearGradient light(band.left(), 0, band.right(), 0);
    light.setColorAt(0, QColor(255, 255, 255, 0));
    light.setColorAt(0.5, QColor(255, 255, 255, int(0.18 * 255 + 0.5)));
    light.setColorAt(1, QColor(255, 255, 255, 0));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // it only ever brightens what lies below
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    painter.translate(bandCentre(g, p));
    painter.rotate(20);
    painter.fillRect(band, light);
    painter.restore();
}
