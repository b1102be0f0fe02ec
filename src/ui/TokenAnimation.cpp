#include "ui/TokenAnimation.h"

#include "ui/SpringAxis.h"

#include <QEasingCurve>

#include <algorithm>
#include <cmath>

namespace {

SpringAxis springAxis(const MT::Anim& token)
{
    SpringAxis axis;
    axis.target = 1;
    axis.spring = MT::Spring{std::max(token.response, 0.01), token.damping};
    return axis;
}

} // namespace

TokenAnimation::TokenAnimation(const MT::Anim& token, double delay, QObject* parent)
    : QAbstractAnimation(parent)
    , m_token(token)
    , m_delay(std::max(delay, 0.0))
{
    const double speed = token.speed > 0 ? token.speed : 1;
    m_durationMs = int(std::ceil((m_delay + settleTime(token) / speed) * 1000));
}

TokenAnimation* TokenAnimation::run(const MT::Anim& token, double delay, QObject* owner,
                                    std::function<void(double)> onValue)
{
    const double speed = token.speed > 0 ? token.speed : 1;
    auto* anim = new TokenAnimation(token, delay / speed, owner);
    connect(anim, &TokenAnimation::valueChanged, owner, std::move(onValue));
    anim->start(QAbstractAnimation::DeleteWhenStopped);
    return anim;
}

double TokenAnimation::valueAt(const MT::Anim& token, double seconds)
{
    if (seconds <= 0)
        return 0;
    if (token.isSpring()) {
        // the axis divides by slow motion itself; the token's time is already scaled
        return springAxis(token).eval(seconds * MT::slowmo()).x;
    }
    if (token.duration <= 0 || seconds >= token.duration)
        return 1;
    QEasingCurve curve(QEasingCurve::Linear);
    switch (token.kind) {
    case MT::Anim::Kind::easeIn:
        curve.setType(QEasingCurve::InQuad);
        break;
    case MT::Anim::Kind::easeOut:
        curve.setType(QEasingCurve::OutQuad);
        break;
    case MT::Anim::Kind::easeInOut:
        curve.setType(QEasingCurve::InOutQuad);
        break;
    case MT::Anim::Kind::linear:
    case MT::Anim::Kind::spring:
    case MT::Anim::Kind::interactiveSpring:
        break;
    }
    return curve.valueForProgress(seconds / token.duration);
}

double TokenAnimation::settleTime(const MT::Anim& token)
{
    if (!token.isSpring())
        return std::max(token.duration, 0.0);
    SpringAxis axis = springAxis(token);
    const double slow = MT::slowmo();
    for (double t = 0.01; t < 4; t += 0.01) {
        const auto s = axis.eval(t * slow);
        if (std::abs(s.x - 1) < 0.001 && std::abs(s.v * slow) < 0.01)
            return t;
    }
    return 4;
}

void TokenAnimation::updateCurrentTime(int ms)
{
    const double speed = m_token.speed > 0 ? m_token.speed : 1;
    const double own = (ms / 1000.0 - m_delay) * speed;
    const double next = ms >= m_durationMs ? 1 : valueAt(m_token, own);
    if (next == m_value)
        return;
    m_value = next;
    emit valueChanged(m_value);
}
