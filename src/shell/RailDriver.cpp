#include "shell/RailDriver.h"

#include "base/Math.h"
#include "notch/NotchMotion.h"
#include "notch/ShellGeometry.h"
#include "ui/MT.h"

#include <algorithm>
#include <cmath>

namespace {

using Key = NotchMotion::Key;

constexpr double kFollow = 0.8; // the tall stretch follows the finger at this rate

MT::Spring token(const MT::Spring& s)
{
    return MT::reduceMotion() ? MT::calm : s;
}

// A throw of strength k shortens a spring and loosens it.
MT::Spring thrown(const MT::Spring& s, double k)
{
    if (MT::reduceMotion())
        return MT::calm;
    return {s.response * (1 - 0.26 * k), std::max(s.dampingRatio - 0.16 * k, 0.5)};
}

} // namespace

RailDriver::RailDriver(NotchMotion& motion)
    : m_motion(motion)
{}

double RailDriver::height() const
{
    return notchH + std::min(m_motion.ph().x, 1.0) * (Rail::regularHeight - notchH) +
           std::max(m_motion.tall().x, 0.0) * Rail::tallExtra;
}

void RailDriver::begin(double notch, bool collapsed)
{
    notchH = notch;
    fromCollapsed = collapsed;
    active = true;

    // pick the shape up at the height it is drawn at, wherever it was heading
    const double h = Rail::drawnHeight(m_motion.ph().x, m_motion.tall().x, notchH).total;
    hRaw = h <= Rail::regularHeight ? h : (h - Rail::regularHeight) / kFollow + Rail::regularHeight;
    maxPh = std::max(m_motion.ph().x, 0.0);

    if (!MT::reduceMotion()) {
        const ShellGeometry g =
            ShellGeometry::compute(m_motion, m_motion.notch(), m_motion.hasNotch(), false);
        m_motion.jump(Key::bellyCarry, g.belly);
        m_motion.retarget(Key::bellyCarry, 0, MT::swell);
    }
    if (m_motion.order() != NotchMotion::Order::drip)
        m_motion.setOrder(NotchMotion::Order::drip);
    m_motion.retarget(Key::swell, 0, token(MT::swell));
    m_motion.retarget(Key::lean, 0, token(MT::swell));
    apply();
}

void RailDriver::apply()
{
    double ph = 1, tall = 0;
    if (hRaw <= Rail::regularHeight)
        ph = (hRaw - notchH) / (Rail::regularHeight - notchH);
    else
        tall = (hRaw - Rail::regularHeight) * kFollow / Rail::tallExtra;
    m_motion.set(Key::ph, ph, 0);
    m_motion.set(Key::tall, tall, 0);

    const double h = std::clamp(ph, 0.0, 1.0);
    const MT::Spring content = h < m_motion.c().x ? MT::contentOut : MT::contentIn;
    m_motion.retarget(Key::c, h, token(content));
    m_motion.retarget(Key::pw, h, token(MT::openW));
    m_motion.retarget(Key::pwNear, h, token(MT::openW));
    m_motion.retarget(Key::pa, h * h, token(MT::hero));
    maxPh = std::max(maxPh, ph);
}

Rail::Detent RailDriver::end(double velocity, std::optional<Rail::Detent> forced)
{
    active = false;
    if (forced) {
        handOff(*forced, 0);
        return *forced;
    }
    Rail::Detent d;
    if (velocity < -650)
        d = Rail::Detent::collapsed;
    else if (velocity > 650 && fromCollapsed)
        d = Rail::Detent::regular;
    else
        d = Rail::nearest(height() + 0.1 * velocity, notchH); // 0.1 s ahead
    handOff(d, velocity);
    return d;
}

void RailDriver::handOff(Rail::Detent detent, double v)
{
    const double k = Math::smoothstep((std::abs(v) - 200) / 2200);
    const double phV = std::clamp(v / 120, -12.0, 12.0);
    const double tallV = std::clamp(v * kFollow / Rail::tallExtra, -12.0, 12.0);
    const bool inTall = m_motion.tall().x > 0;
    const double phVelocity = inTall ? 0 : phV;
    const double tallVelocity = inTall ? tallV : 0;

    if (detent == Rail::Detent::collapsed) {
        m_motion.close(k, 0, phVelocity);
        m_motion.retarget(Key::tall, 0, token(MT::closeH), tallVelocity);
    } else {
        m_motion.retarget(Key::ph, 1, thrown(MT::openH, k), phVelocity);
        m_motion.retarget(Key::pw, 1, thrown(MT::openW, k));
        m_motion.retarget(Key::pwNear, 1, thrown(MT::openW, k));
        m_motion.retarget(Key::tall, detent == Rail::Detent::tall ? 1 : 0, token(MT::tallSpring),
                          tallVelocity);
        m_motion.retarget(Key::pa, 1, token(MT::hero));
        m_motion.retarget(Key::c, 1, token(MT::contentIn));
    }
    m_motion.setRailFlung(true);
}
