#include "shelf/views/SymbolBounce.h"

#include "ui/MT.h"
#include "ui/TokenAnimation.h"

#include <cmath>
#include <numbers>

SymbolBounce::SymbolBounce(QObject* owner, std::function<void()> step)
    : m_owner(owner)
    , m_step(std::move(step))
{}

void SymbolBounce::follow(int trigger)
{
    if (trigger == m_trigger)
        return;
    m_trigger = trigger;
    if (m_anim)
        m_anim->stop();
    auto* anim =
        new TokenAnimation(MT::anim(MT::Anim::curve(MT::Anim::Kind::easeOut, 0.5)), 0, m_owner);
    QObject::connect(anim, &TokenAnimation::valueChanged, m_owner, [this](double v) {
        m_scale = v >= 1 ? 1 : 1 + 0.2 * std::sin(std::numbers::pi * v);
        if (m_step)
            m_step();
    });
    m_anim = anim;
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}
