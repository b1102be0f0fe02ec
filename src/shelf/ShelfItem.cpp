#include "shelf/ShelfItem.h"

#include "shelf/Shelf.h"
#include "ui/Porcelain.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

ShelfItem::ShelfItem(const QUrl& url, Shelf* shelf, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_url(url)
    , m_shelf(shelf)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setToolTip(url.isLocalFile() ? url.toLocalFile() : url.toString());
}

void ShelfItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QFileInfo info(m_url.toLocalFile());
    // the 40 pt icon 6 pt below the top, where a dropped file's ghost lands
    const QIcon icon = m_shelf ? m_shelf->icon(m_url) : QIcon();
    Shelf::paintIcon(painter, icon, QRectF(width / 2 - 20, 6, 40, 40), info.isDir());
    const QFont font = Font::ui(10, Font::Weight::medium);
    const QFontMetricsF fm(font);
    const QString name = fm.elidedText(info.fileName(), Qt::ElideMiddle, width - 6);
    painter->setFont(font);
    painter->setPen(Color::onShell());
    painter->drawText(QRectF(0, 48, width, fm.height()), Qt::AlignHCenter | Qt::AlignTop, name);
}

double ShelfItem::magnification(double d)
{
    const double c = std::cos(std::numbers::pi / 2 * std::min(std::abs(d) / 90, 1.0));
    return 1 + 0.14 * c * c;
}
