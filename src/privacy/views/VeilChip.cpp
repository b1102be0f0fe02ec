#include "privacy/views/VeilChip.h"

#include "ui/Font.h"
#include "ui/Porcelain.h"
#include "ui/Symbols.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

QFont chipFont()
{
    return Font::ui(11, Font::Weight::medium);
}

} // namespace

VeilChip::VeilChip(QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setVisible(false);
}

QRectF VeilChip::boundingRect() const
{
    const double w = std::ceil(QFontMetricsF(chipFont()).horizontalAdvance(text()));
    return {0, 0, 8 + 12 + 5 + w + 8, 22};
}

void VeilChip::setVeiled(bool veiled)
{
    setVisible(veiled);
}

void VeilChip::anchor(const QPointF& corner)
{
    const QRectF r = boundingRect();
    setPos(corner.x() - r.width(), corner.y() - r.height());
}

void VeilChip::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF r = boundingRect();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor fill = Color::onShell();
    fill.setAlphaF(0.1f);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawRoundedRect(r, 11, 11);
    QColor ink = Color::onShell();
    ink.setAlphaF(0.75f);
    Symbols::paint(painter, QStringLiteral("eye.slash"), QRectF(8, 5, 12, 12), ink);
    painter->setPen(ink);
    painter->setFont(chipFont());
    painter->drawText(QRectF(25, 0, r.width() - 25, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
                      text());
    painter->restore();
}
