#include "shelf/views/Glide.h"

#include "ui/TokenAnimation.h"

Glide::Glide(QObject* owner, double value, std::function<void()> step)
    : m_owner(owner)
    , m_step(std::move(step))
    , m_value(value)
    , m_from(value)
    , m_to(value)
{}

bool Glide::running() const
{
    return m_anim;
}

void Glide::set(double target, const std::optional<MT::Anim>& token)
{
    if (target == m_to)
        return;
    if (m_anim)
        m_anim->stop();
    m_from = m_value;
    m_to = target;
    if (!token) {
        m_value = target;
        if (m_step)
            m_step();
        return;
    }
    auto* anim = new TokenAnimation(*token, 0, m_owner);
    QObject::connect(anim, &TokenAnimation::valueChanged, m_owner, [this](double v) {
        m_value = m_from + (m_to - m_from) * v;
        if (m_step)
            m_step();
    });
    QObject::connect(anim, &QAbstractAnimation::finished, m_owner, [this] {
        m_value = m_to;
        if (m_step)
            m_step();
    });
    m_anim = anim;
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}
