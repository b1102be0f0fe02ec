#include "shelf/views/Dissolve.h"

#include "ui/MT.h"

#include <QGraphicsBlurEffect>
#include <QGraphicsObject>
#include <QGraphicsTransform>

#include <algorithm>

Dissolve::Look Dissolve::look(double p, bool reduceMotion)
{
    const double q = std::clamp(p, 0.0, 1.0);
    if (reduceMotion)
        return {1, 0, 1 - q};
    return {1 - 0.6 * q, 6 * q, 1 - q};
}

Dissolve::Dissolve(QGraphicsObject* item)
    : QObject(item)
    , m_item(item)
{
    m_scale = new QGraphicsScale(this);
    if (item)
        item->setTransformations(item->transformations() << m_scale);
}

void Dissolve::setP(double p)
{
    m_p = p;
    if (!m_item)
        return;
    const Look l = look(p, MT::reduceMotion());
    const QRectF box = m_item->boundingRect();
    m_scale->setOrigin(QVector3D(float(box.center().x()), float(box.center().y()), 0));
    m_scale->setXScale(float(l.scale));
    m_scale->setYScale(float(l.scale));
    m_item->setOpacity(l.opacity);
    auto* blur = qobject_cast<QGraphicsBlurEffect*>(m_item->graphicsEffect());
    if (l.blur <= 0) {
        if (blur)
            m_item->setGraphicsEffect(nullptr);
        return;
    }
    if (!blur) {
        blur = new QGraphicsBlurEffect;
        m_item->setGraphicsEffect(blur); // the item owns it
    }
    blur->setBlurRadius(l.blur);
}
