#include "light/ChargeLayer.h"

#include "light/AmbientConductor.h"
#include "light/BoltSlot.h"
#include "light/ChargeLevel.h"
#include "light/ChargePhoton.h"
#include "light/ChargeRules.h"
#include "notch/NotchMotion.h"
#include "privacy/Battery.h"
#include "ui/MT.h"
#include "ui/Porcelain.h"
#include "ui/ViewKit.h"

ChargeLayer::ChargeLayer(const Models& models, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m(models)
{
    setFlag(ItemHasNoContents);
    setAcceptedMouseButtons(Qt::NoButton);
    m_slot = new BoltSlot(m.motion, m.state, this);
    if (m.motion)
        connect(m.motion, &NotchMotion::changed, this, &ChargeLayer::refresh);
    if (m.state) {
        for (auto signal : {&NotchState::activityChanged, &NotchState::notchSizeChanged,
                            &NotchState::hasPhysicalNotchChanged})
            connect(m.state, signal, this, &ChargeLayer::refresh);
        m_activity = m.state->activity();
    }
    if (m.battery)
        connect(m.battery, &Battery::levelChanged, this, &ChargeLayer::refresh);
    if (m.conductor)
        connect(m.conductor, &AmbientConductor::chargeLiveChanged, this, &ChargeLayer::refresh);
    refresh();
}

bool ChargeLayer::wanted()
{
    return !Porcelain::on();
}

double ChargeLayer::wingVis(const NotchMotion& motion)
{
    return ChargeRules::wingVis(motion.a().x, motion.ph().x);
}

QPointF ChargeLayer::levelCentre(const ShellGeometry& g, const QSizeF& notch)
{
    const double h = notch.height();
    return {g.offsetX + kNotchFrame.width() / 2 + g.width / 2 - 14 - (h - 12) / 2, h / 2};
}

void ChargeLayer::refresh()
{
    if (!m.motion || !m.state)
        return;
    using A = NotchState::Activity;
    const A activity = m.state->activity();
    m_activity = activity;
    const bool power = activity == A::charging || activity == A::alert;
    if (!power && m.motion->a().x <= 0.001) {
        // the wings are in: their part goes with them
        if (m_wings) {
            delete m_wings;
            m_wings = nullptr;
            m_level = nullptr;
            m_photon = nullptr;
        }
        return;
    }
    const ShellGeometry g =
        ShellGeometry::compute(*m.motion, m.state->notchSize(), m.state->hasPhysicalNotch(), false);
    const double vis = wingVis(*m.motion);
    if (!m_wings)
        m_wings = new GroupItem(this);
    m_wings->setOpacity(vis);
    m_wings->setTransform(hangingScale(g));
    refreshLevel(power, vis, g);
    refreshPhoton(g);
}

void ChargeLayer::refreshLevel(bool power, double vis, const ShellGeometry& g)
{
    const std::optional<int> level = m.battery ? m.battery->level() : std::nullopt;
    if (!power || !level) {
        if (m_level) {
            Fade::outAndDelete(m_level, MT::anim(power ? MT::cardIn : MT::cardOut));
            m_level = nullptr;
        }
        return;
    }
    if (!m_level) {
        m_level = new ChargeLevel(m_wings);
        m_level->setOpacity(0);
        Fade::to(m_level, MT::anim(MT::cardIn), 1);
    }
    m_level->setAlert(m_activity == NotchState::Activity::alert);
    m_level->setLevel(*level);
    m_level->setReady(vis > 0.5);
    m_level->setPos(levelCentre(g, m.state->notchSize()));
}

void ChargeLayer::refreshPhoton(const ShellGeometry& g)
{
    const bool want =
        m_activity == NotchState::Activity::charging && m.conductor && m.conductor->chargeLive();
    if (!want) {
        delete m_photon;
        m_photon = nullptr;
        return;
    }
    if (!m_photon)
        m_photon = new ChargePhoton(m_wings);
    m_photon->setGeometry(g);
}
