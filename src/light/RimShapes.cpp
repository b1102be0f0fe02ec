#include "light/RimShapes.h"

#include "light/RimPaths.h"
#include "ui/TokenAnimation.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

namespace {

QPen rimPen(const QColor& color)
{
    QPen pen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    return pen;
}

} // namespace

RimTween::RimTween(QGraphicsObject* owner, double value, std::function<void(double)> apply)
    : m_owner(owner)
    , m_apply(std::move(apply))
    , m_value(value)
    , m_target(value)
{}

void RimTween::set(double to, const std::optional<MT::Anim>& token)
{
    if (to == m_target && (m_anim || to == m_value))
        return;
    if (m_anim)
        m_anim->stop();
    m_target = to;
    if (!token) {
        m_value = to;
        m_apply(to);
        return;
    }
    const double from = m_value;
    auto* anim = new TokenAnimation(MT::anim(*token), 0, m_owner);
    QObject::connect(anim, &TokenAnimation::valueChanged, m_owner, [this, from, to](double v) {
        m_value = from + (to - from) * v;
        m_apply(m_value);
    });
    m_anim = anim;
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

RingTrim::RingTrim(QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
}

void RingTrim::setPath(const QPainterPath& path)
{
    if (path == m_path)
        return;
    prepareGeometryChange();
    m_path = path;
}

void RingTrim::setP(double p)
{
    if (p == m_p)
        return;
    m_p = p;
    update();
}

void RingTrim::setAccent(const QColor& accent)
{
    if (accent == m_accent)
        return;
    m_accent = accent;
    update();
}

QRectF RingTrim::boundingRect() const
{
    return m_path.boundingRect().adjusted(-2, -2, 2, 2);
}

void RingTrim::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_p <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->strokePath(RimPaths::trimmed(m_path, 0, m_p), rimPen(m_accent));
}

Comet::Comet(QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
}

void Comet::setPath(const QPainterPath& path)
{
    if (path == m_path)
        return;
    prepareGeometryChange();
    m_path = path;
}

void Comet::setP(double p)
{
    if (p == m_p)
        return;
    m_p = p;
    update();
}

void Comet::setAccent(const QColor& accent)
{
    if (accent == m_accent)
        return;
    m_accent = accent;
    update();
}

QRectF Comet::boundingRect() const
{
    return m_path.boundingRect().adjusted(-7, -7, 7, 7);
}

void Comet::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_p <= 0.0005)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    const double x = std::max(m_p - 0.06, 0.0);
    for (int n = 0; n < 8; ++n) {
        QColor c = m_accent;
        c.setAlphaF(float((n + 1) / 8.0));
        painter->strokePath(
            RimPaths::trimmed(m_path, x + (m_p - x) * n / 8, x + (m_p - x) * (n + 1) / 8),
            rimPen(c));
    }
    const auto head = RimPaths::endPoint(m_path, m_p);
    if (!head)
        return;
    QRadialGradient glow(*head, 6);
    glow.setColorAt(0, m_accent);
    glow.setColorAt(1, Qt::transparent);
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_Plus);
    painter->setPen(Qt::NoPen);
    painter->setBrush(glow);
    painter->drawEllipse(*head, 6, 6);
    painter->restore();
}
