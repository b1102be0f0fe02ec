#include "Tovo/views/FuseRing.h"

#include "ui/Inks.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace FuseRing {

QColor fuseInk(const Fuse& fuse, const QColor& ink)
{
    if (fuse.left < FuseRules::ripe)
        return TovoInk::ripe();
    QColor c = ink;
    c.setAlphaF(ink.alphaF() * 0.9f);
    return c;
}

void paint(QPainter* painter, const QRectF& rect, const Fuse& fuse, const Style& style)
{
    const double side = std::min(rect.width(), rect.height());
    const double w = style.lineWidth;
    // the stroke lies inside the frame, as a circle stroked in its own box
    const QRectF ring(rect.center().x() - (side - w) / 2, rect.center().y() - (side - w) / 2,
                      side - w, side - w);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    QColor track = style.ink;
    track.setAlphaF(style.ink.alphaF() * 0.18f);
    painter->setPen(QPen(track, w, Qt::SolidLine, Qt::FlatCap));
    painter->drawEllipse(ring);
    const double fraction = std::clamp(fuse.fraction, 0.0, 1.0);
    if (fraction > 0) {
        painter->setPen(QPen(fuseInk(fuse, style.ink), w, Qt::SolidLine, Qt::RoundCap));
        // Qt's angles run counter-clockwise from 3 o'clock in 1/16 degree
        painter->drawArc(ring, 90 * 16, -int(std::lround(fraction * 360 * 16)));
    }
    painter->restore();
}

} // namespace FuseRing

FuseRingWidget::FuseRingWidget(double side, const FuseRing::Style& style, QWidget* parent)
    : QWidget(parent)
    , m_style(style)
{
    setFixedSize(int(std::ceil(side)), int(std::ceil(side)));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FuseRingWidget::setFuse(const std::optional<Fuse>& fuse)
{
    if (m_fuse == fuse)
        return;
    m_fuse = fuse;
    update();
}

void FuseRingWidget::paintEvent(QPaintEvent*)
{
    if (!m_fuse)
        return;
    QPainter painter(this);
    FuseRing::paint(&painter, QRectF(rect()), *m_fuse, m_style);
}
