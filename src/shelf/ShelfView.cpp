#include "shelf/ShelfView.h"

#include "shelf/Shelf.h"
#include "shelf/ShelfItem.h"

namespace {

constexpr double kGap = 10;

} // namespace

ShelfView::ShelfView(Shelf* shelf, const QSizeF& page, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_shelf(shelf)
    , m_page(page)
{
    setFlag(ItemHasNoContents);
    setFlag(ItemClipsChildrenToShape);
    setAcceptedMouseButtons(Qt::NoButton);
    if (shelf)
        connect(shelf, &Shelf::itemsChanged, this, &ShelfView::rebuild);
    rebuild();
}

void ShelfView::rebuild()
{
    for (ShelfItem* tile : m_tiles) {
        tile->hide();
        tile->deleteLater();
    }
    m_tiles.clear();
    if (!m_shelf)
        return;
    double x = 0;
    for (const QUrl& url : m_shelf->items()) {
        if (x + ShelfItem::width > m_page.width())
            break; // the rest shows in the tall grid
        auto* tile = new ShelfItem(url, m_shelf, this);
        tile->setPos(x, rowTop + (m_page.height() - rowTop - ShelfItem::height) / 2);
        m_tiles.push_back(tile);
        x += ShelfItem::width + kGap;
    }
}
