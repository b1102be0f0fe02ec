#include "shelf/views/DropZone.h"

#include "ui/Porcelain.h"
#include "ui/Symbols.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

DropZone::DropZone(const QSizeF& size, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_size(size)
    , m_bounce(this, [this] { update(); })
{
    setAcceptedMouseButtons(Qt::NoButton);
}

double DropZone::glowFor(bool targeted, double fileK)
{
    return std::clamp(std::max(targeted ? 1.0 : 0.0, fileK), 0.0, 1.0);
}

void DropZone::setGlow(double glow)
{
    if (glow == m_glow)
        return;
    m_glow = glow;
    update();
}

void DropZone::setTargeted(bool targeted, bool reduceMotion)
{
    // a fixed trigger under reduced motion: it never hops
    m_bounce.follow(reduceMotion ? 0 : int(targeted));
}

void DropZone::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setRenderHint(QPainter::Antialiasing);
    const double line = 1.5;
    QColor border = Color::onShell();
    border.setAlphaF(borderOpacity(m_glow));
    QPen pen(border, line);
    pen.setDashPattern({6 / line, 5 / line}); // in line widths
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    const QRectF inside = boundingRect().adjusted(line / 2, line / 2, -line / 2, -line / 2);
    painter->drawRoundedRect(inside, 14 - line / 2, 14 - line / 2);

    QColor ink = Color::onShell();
    ink.setAlphaF(contentOpacity(m_glow));
    const QFont text =
        Porcelain::noir() ? Font::ui(13, Font::Weight::medium) : Font::ui(12, Font::Weight::medium);
    const QFontMetricsF fm(text);
    const double symbol = 22;
    const double top = (m_size.height() - symbol - 6 - fm.height()) / 2;
    const double s = symbol * m_bounce.scale();
    const QRectF mark(m_size.width() / 2 - s / 2, top + symbol - s, s, s);
    Symbols::paint(painter, QStringLiteral("tray.and.arrow.down"), mark, ink);
    painter->setFont(text);
    painter->setPen(ink);
    painter->drawText(QRectF(0, top + symbol + 6, m_size.width(), fm.height()), Qt::AlignCenter,
                      QStringLiteral("Drop files here"));
}
