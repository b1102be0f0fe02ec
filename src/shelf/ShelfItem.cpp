#include "shelf/ShelfItem.h"

#include "shelf/Shelf.h"
#include "ui/Porcelain.h"
#include "ui/Symbols.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>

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
    const QString symbol = info.isDir() ? QStringLiteral("folder") : QStringLiteral("doc");
    QColor ink = Color::onShell();
    ink.setAlphaF(0.85f);
    Symbols::paint(painter, symbol, QRectF(width / 2 - 18, 4, 36, 36), ink);
    const QFont font = Font::ui(10, Font::Weight::medium);
    const QFontMetricsF fm(font);
    const QString name = fm.elidedText(info.fileName(), Qt::ElideMiddle, width - 6);
    painter->setFont(font);
    painter->setPen(Color::onShell());
    painter->drawText(QRectF(0, 46, width, fm.height()), Qt::AlignHCenter | Qt::AlignTop, name);
}
