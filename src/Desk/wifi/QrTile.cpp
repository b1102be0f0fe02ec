#include "Desk/wifi/QrTile.h"

#include <QPainter>
#include <QPainterPath>

QrTile::QrTile(const QImage& image, Look look, QWidget* parent)
    : QWidget(parent)
    , m_image(image)
    , m_look(look)
{
    setFixedSize(look.side + 2 * look.margin, look.side + 2 * look.margin);
}

void QrTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), m_look.radius, m_look.radius);
    p.fillPath(tile, Qt::white);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRectF(m_look.margin, m_look.margin, m_look.side, m_look.side), m_image);
}
