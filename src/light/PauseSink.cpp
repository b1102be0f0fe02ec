#include "light/PauseSink.h"

#include "ui/MT.h"

#include <QGraphicsItem>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

double PauseSink::saturation() const
{
    return 1 - 0.4 * amount * weight;
}

double PauseSink::scale(bool reduceMotion) const
{
    return reduceMotion ? 1 : 1 - 0.1 * amount * weight;
}

PauseSink::Shadow PauseSink::shadow() const
{
    return {.opacity = 0.5 * weight,
            .radius = 12 - 8 * amount,
            .offset = QPointF(lean.width(), 6 - 4 * amount + lean.height())};
}

void PauseSink::applyTo(QGraphicsItem* item) const
{
    if (!item)
        return;
    item->setTransformOriginPoint(item->boundingRect().center());
    item->setScale(scale(MT::reduceMotion()));
    auto* effect = qobject_cast<PauseSinkEffect*>(item->graphicsEffect());
    if (!effect) {
        effect = new PauseSinkEffect;
        item->setGraphicsEffect(effect); // the item owns it
    }
    effect->setSink(*this);
}

PauseSinkEffect::PauseSinkEffect(QObject* parent)
    : QGraphicsEffect(parent)
{}

void PauseSinkEffect::setSink(const PauseSink& sink)
{
    if (sink == m_sink)
        return;
    m_sink = sink;
    updateBoundingRect();
    update();
}

QRectF PauseSinkEffect::boundingRectFor(const QRectF& rect) const
{
    const PauseSink::Shadow s = m_sink.shadow();
    const QRectF shadow =
        rect.translated(s.offset).adjusted(-s.radius, -s.radius, s.radius, s.radius);
    return rect.united(shadow);
}

QRgb PauseSinkEffect::saturated(QRgb pixel, double s)
{
    const double r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const int a = qAlpha(pixel);
    const auto mix = [&](double c) { return std::clamp(int(std::lround(y + s * (c - y))), 0, a); };
    return qRgba(mix(r), mix(g), mix(b), a);
}

namespace {

// A soft shadow: the silhouette shrunk and grown back smoothly, which blurs it
// by about `radius` device pixels.
QImage blurred(const QImage& silhouette, double radius)
{
    if (radius < 1)
        return silhouette;
    const double k = std::max(1.0, radius / 1.5);
    const QSize small(std::max(1, int(silhouette.width() / k)),
                      std::max(1, int(silhouette.height() / k)));
    return silhouette.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .scaled(silhouette.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

void PauseSinkEffect::draw(QPainter* painter)
{
    QPoint origin;
    const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &origin, NoPad);
    if (source.isNull())
        return;
    QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const double s = m_sink.saturation();
    if (s != 1) {
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                row[x] = saturated(row[x], s);
        }
    }
    const PauseSink::Shadow shadow = m_sink.shadow();
    const QTransform device = painter->worldTransform();
    const double unit = std::sqrt(std::abs(device.determinant()));
    const int pad = int(std::ceil(shadow.radius * unit));

    painter->save();
    painter->setWorldTransform(QTransform());
    if (shadow.opacity > 0) {
        QImage silhouette(image.size() + QSize(2 * pad, 2 * pad),
                          QImage::Format_ARGB32_Premultiplied);
        silhouette.fill(Qt::transparent);
        {
            QPainter p(&silhouette);
            p.drawImage(pad, pad, image);
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(silhouette.rect(), Qt::black);
        }
        painter->save();
        painter->setOpacity(painter->opacity() * std::min(shadow.opacity, 1.0));
        painter->drawImage(origin - QPoint(pad, pad) + (shadow.offset * unit).toPoint(),
                           blurred(silhouette, shadow.radius * unit));
        painter->restore();
    }
    painter->drawImage(origin, image);
    painter->restore();
}
