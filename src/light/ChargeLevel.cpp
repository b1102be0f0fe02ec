#include "light/ChargeLevel.h"

#include "ui/Font.h"
#include "ui/MT.h"
#include "ui/TokenAnimation.h"

#include <QPainter>

namespace {

constexpr double kFontSize = 11;    // pt
constexpr QSizeF kBox{36, 14};      // room for "100%", centred on the item's origin
constexpr double kRollDistance = 8; // pt the digits travel

QFont levelFont()
{
    return Font::system(kFontSize, Font::Weight::semibold);
}

} // namespace

ChargeLevel::ChargeLevel(QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

QRectF ChargeLevel::boundingRect() const
{
    return {QPointF(-kBox.width() / 2, -kBox.height() / 2), kBox};
}

QString ChargeLevel::text() const
{
    return m_shown ? QString::number(*m_shown) + QLatin1Char('%') : QString();
}

void ChargeLevel::setLevel(int level)
{
    if (m_level == level)
        return;
    m_level = level;
    if (m_shown)
        roll(level);
}

void ChargeLevel::setAlert(bool alert)
{
    if (m_alert == alert)
        return;
    m_alert = alert;
    update();
}

void ChargeLevel::setReady(bool ready)
{
    if (m_ready == ready)
        return;
    m_ready = ready;
    if (ready)
        roll(m_level);
}

void ChargeLevel::roll(int n)
{
    if (m_shown == n)
        return;
    m_leaving = text();
    m_shown = n;
    if (m_anim)
        m_anim->stop();
    if (MT::reduceMotion()) {
        m_roll = 1;
        update();
        return;
    }
    m_roll = 0;
    auto* anim = new TokenAnimation(MT::anim(MT::numeric), 0, this);
    connect(anim, &TokenAnimation::valueChanged, this, [this](double v) {
        m_roll = v;
        update();
    });
    m_anim = anim;
    anim->start(QAbstractAnimation::DeleteWhenStopped);
    update();
}

void ChargeLevel::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setFont(levelFont());
    const QColor ink = m_alert ? QColor(255, 69, 58) : QColor(Qt::white);
    const QRectF box = boundingRect();
    // the new value rises into place while the old one rises out and fades
    const double r = std::clamp(m_roll, 0.0, 1.0);
    if (r < 1 && !m_leaving.isEmpty()) {
        QColor out = ink;
        out.setAlphaF(1 - r);
        painter->setPen(out);
        painter->drawText(box.translated(0, -kRollDistance * r), Qt::AlignCenter, m_leaving);
    }
    QColor in = ink;
    in.setAlphaF(r);
    painter->setPen(in);
    painter->drawText(box.translated(0, kRollDistance * (1 - r)), Qt::AlignCenter, text());
}
