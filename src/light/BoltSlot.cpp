#include "light/BoltSlot.h"

#include "light/ChargeRules.h"
#include "light/RimPaths.h"
#include "notch/NotchMotion.h"
#include "ui/MT.h"
#include "ui/NoirKit.h"
#include "ui/Symbols.h"
#include "ui/TokenAnimation.h"
#include "ui/ViewKit.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace {

using Kind = MT::Anim::Kind;

constexpr QSizeF kBolt{9.36, 14.04}; // pt
constexpr double kBoltLine = 1.4;    // pt
constexpr double kBattery = 18;      // pt, the 13 pt symbol's square
constexpr double kPulses = 2;
constexpr double kPulseLength = 0.7; // s a pulse
constexpr double kPulseDip = 0.65;   // how far a pulse dims the symbol

QRectF centred(const QSizeF& size)
{
    return {QPointF(-size.width() / 2, -size.height() / 2), size};
}

} // namespace

DrawnBolt::DrawnBolt(QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    if (MT::reduceMotion()) {
        m_stroke = 1;
        m_fill = 1;
        return;
    }
    TokenAnimation::run(MT::anim(MT::Anim::curve(Kind::easeOut, 0.38)), 0, this, [this](double v) {
        m_stroke = v;
        update();
    });
    // the fill starts when 70 % of the outline's time has passed
    TokenAnimation::run(MT::anim(MT::Anim::curve(Kind::easeIn, 0.18)), 0.266, this,
                        [this](double v) {
                            m_fill = v;
                            update();
                        });
}

QRectF DrawnBolt::boundingRect() const
{
    return centred(kBolt).adjusted(-kBoltLine, -kBoltLine, kBoltLine, kBoltLine);
}

void DrawnBolt::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QPainterPath bolt = ChargeRules::boltShape(centred(kBolt));
    const QColor green = MT::Charge::green();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (m_fill > 0) {
        QColor ink = green;
        ink.setAlphaF(float(std::clamp(m_fill, 0.0, 1.0)));
        painter->fillPath(bolt, ink);
    }
    if (m_stroke > 0) {
        QPen pen(green, kBoltLine, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        pen.setMiterLimit(10);
        painter->strokePath(RimPaths::trimmed(bolt, 0, std::min(m_stroke, 1.0)), pen);
    }
    painter->restore();
}

LowBattery::LowBattery(QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    if (MT::reduceMotion())
        return;
    ++m_pulse;
    m_progress = 0;
    TokenAnimation::run(MT::anim(MT::Anim::curve(Kind::linear, kPulses * kPulseLength)), 0, this,
                        [this](double v) {
                            m_progress = v;
                            update();
                        });
}

double LowBattery::pulseOpacity(double progress)
{
    const double p = std::clamp(progress, 0.0, 1.0);
    const double s = std::sin(kPulses * std::numbers::pi * p);
    return 1 - kPulseDip * s * s;
}

QRectF LowBattery::boundingRect() const
{
    return centred({kBattery, kBattery});
}

void LowBattery::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->save();
    painter->setOpacity(painter->opacity() * pulseOpacity(m_progress));
    Symbols::paint(painter, QStringLiteral("battery.25"), boundingRect(), IOS::red());
    painter->restore();
}

BoltSlot::BoltSlot(NotchMotion* motion, NotchState* state, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_motion(motion)
    , m_state(state)
{
    setFlag(ItemHasNoContents);
    setAcceptedMouseButtons(Qt::NoButton);
    if (motion)
        connect(motion, &NotchMotion::changed, this, &BoltSlot::refresh);
    if (state) {
        for (auto signal : {&NotchState::activityChanged, &NotchState::notchSizeChanged,
                            &NotchState::hasPhysicalNotchChanged})
            connect(state, signal, this, &BoltSlot::refresh);
        m_activity = state->activity();
    }
    using A = NotchState::Activity;
    m_shown = m_activity == A::charging || m_activity == A::alert ? 1 : 0;
    refresh();
}

BoltSlot::Place BoltSlot::place(const NotchMotion& motion, const QSizeF& notch, bool hasNotch)
{
    const ShellGeometry g = ShellGeometry::compute(motion, notch, hasNotch, false);
    const double a = motion.a().x;
    return {
        .box = ChargeRules::boltBox(
            {.notch = notch, .a = a, .swell = motion.swell().x, .shellOffsetX = g.offsetX}),
        .wingVis = ChargeRules::wingVis(a, motion.ph().x),
        .scale = hangingScale(g),
    };
}

void BoltSlot::gate(bool power)
{
    if (m_gate)
        m_gate->stop();
    const double from = m_shown;
    const double to = power ? 1 : 0;
    m_gate = TokenAnimation::run(MT::anim(power ? MT::cardIn : MT::cardOut), 0, this,
                                 [this, from, to](double v) {
                                     m_shown = from + (to - from) * v;
                                     setOpacity(m_vis * m_shown);
                                 });
}

void BoltSlot::refresh()
{
    if (!m_motion || !m_state)
        return;
    using A = NotchState::Activity;
    const A activity = m_state->activity();
    const bool power = activity == A::charging || activity == A::alert;
    if (activity != m_activity) {
        m_activity = activity;
        gate(power);
    }
    const Place p = place(*m_motion, m_state->notchSize(), m_state->hasPhysicalNotch());
    setTransform(p.scale);
    m_vis = p.wingVis;
    setOpacity(m_vis * m_shown);

    // a fresh bolt each time the wing passes half visibility, so it draws anew
    const bool drawn = activity == A::charging && p.wingVis > 0.5;
    if (drawn && !m_bolt) {
        m_bolt = new DrawnBolt(this);
        m_bolt->setOpacity(0);
        Fade::to(m_bolt, MT::anim(MT::cardIn), 1);
    } else if (!drawn && m_bolt) {
        Fade::outAndDelete(m_bolt, MT::anim(MT::cardIn));
        m_bolt = nullptr;
    }
    const bool low = !drawn && activity == A::alert;
    if (low && !m_low) {
        m_low = new LowBattery(this);
        m_low->setOpacity(0);
        Fade::to(m_low, MT::anim(MT::cardIn), 1);
    } else if (!low && m_low) {
        Fade::outAndDelete(m_low, MT::anim(power ? MT::cardIn : MT::cardOut));
        m_low = nullptr;
    }
    for (QGraphicsObject* symbol :
         {static_cast<QGraphicsObject*>(m_bolt), static_cast<QGraphicsObject*>(m_low)})
        if (symbol)
            symbol->setPos(p.box.center());
}
