#include "cards/ShortFade.h"

#include "ui/MT.h"
#include "ui/TokenAnimation.h"

#include <algorithm>

namespace ShortFade {

double cardShare(double t)
{
    return std::clamp(t, 0.0, 1.0);
}

double panelShare(double t)
{
    return 1 - cardShare(t);
}

} // namespace ShortFade

ShortFader::ShortFader(QGraphicsObject* card, QGraphicsObject* panel, QObject* parent)
    : QObject(parent)
    , m_card(card)
    , m_panel(panel)
{
    apply(0);
}

void ShortFader::setCard(bool card, bool animated)
{
    if (m_showCard == card)
        return;
    m_showCard = card;
    if (m_anim)
        m_anim->stop();
    const double to = card ? 1 : 0;
    if (!animated) {
        apply(to);
        return;
    }
    const double from = m_t;
    auto* anim = new TokenAnimation(MT::anim(MT::cardIn), 0, this);
    m_anim = anim;
    connect(anim, &TokenAnimation::valueChanged, this,
            [this, from, to](double v) { apply(from + (to - from) * v); });
    connect(anim, &QAbstractAnimation::finished, this, [this, to] { apply(to); });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void ShortFader::apply(double t)
{
    m_t = std::clamp(t, 0.0, 1.0);
    if (m_card) {
        m_card->setOpacity(ShortFade::cardShare(m_t));
        m_card->setVisible(m_t > 0);
    }
    if (m_panel) {
        m_panel->setOpacity(ShortFade::panelShare(m_t));
        m_panel->setVisible(m_t < 1);
    }
}
