#include "shelf/views/RippleRing.h"

#include "ui/MT.h"
#include "ui/TokenAnimation.h"

#include <QPainter>

RippleRing::RippleRing(const QPointF& at, QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setPos(at);
    m_go = new TokenAnimation(MT::anim(MT::ripple), 0, this);
    connect(m_go, &TokenAnimation::valueChanged, this, &RippleRing::setProgress);
    m_go->start();
}

void RippleRing::setProgress(double v)
{
    if (v == m_progress)
        return;
    m_progress = v;
    setOpacity(1 - v);
    update();
}

void RippleRing::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const double d = diameter * m_progress;
    if (d <= 0)
        return;
    QPen pen(QColor(255, 255, 255, int(0.35 * 255)), 1.5, Qt::SolidLine, Qt::FlatCap,
             Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(QPointF(0, 0), d / 2, d / 2);
}
