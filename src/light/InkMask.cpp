#include "light/InkMask.h"

#include "light/Shaders.h"
#include "ui/MT.h"

#include <QImage>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

InkMask::InkMask(QObject* parent)
    : QGraphicsEffect(parent)
{}

double InkMask::core(bool shadersAvailable, bool reduceMotion)
{
    return shadersAvailable && !reduceMotion ? 0.95 : 0.78;
}

double InkMask::core()
{
    return core(Shaders::available(), MT::reduceMotion());
}

double InkMask::radius(const QSizeF& size)
{
    return 1.15 * std::hypot(size.width(), size.height());
}

double InkMask::front(const QSizeF& size, double progress, double core)
{
    return (core + 1) / 2 * radius(size) * progress;
}

void InkMask::paintMask(QPainter& painter, const QSizeF& size, const QPointF& anchor,
                        double progress, double core)
{
    // never an empty or inverted disc
    const double r = radius(size) * std::max(progress, 0.0001);
    QRadialGradient g(anchor, r);
    g.setColorAt(0, Qt::white);
    g.setColorAt(core, Qt::white);
    g.setColorAt(1, Qt::transparent);
    painter.setPen(Qt::NoPen);
    painter.setBrush(g);
    painter.drawEllipse(anchor, r, r);
}

void InkMask::setAnchor(const QPointF& anchor)
{
    if (anchor == m_anchor)
        return;
    m_anchor = anchor;
    update();
}

void InkMask::setSize(const QSizeF& size)
{
    if (size == m_size)
        return;
    m_size = size;
    update();
}

void InkMask::setProgress(double progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    update();
}

void InkMask::draw(QPainter* painter)
{
    QPoint origin;
    const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &origin, NoPad);
    if (source.isNull())
        return;
    QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    // the disc on a clear mask: everything outside it is hidden too
    QImage mask(image.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        // the mask is laid out in the item's coordinates
        p.setTransform(painter->worldTransform() *
                       QTransform::fromTranslate(-origin.x(), -origin.y()));
        paintMask(p, m_size, m_anchor, m_progress, core());
    }
    {
        QPainter p(&image);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, mask);
    }
    painter->save();
    painter->setWorldTransform(QTransform());
    painter->drawImage(origin, image);
    painter->restore();
}
