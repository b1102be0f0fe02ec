#include "shelf/views/ShelfGrid.h"

#include "notch/NotchState.h"
#include "shelf/Shelf.h"
#include "shelf/ShelfItem.h"
#include "ui/ViewKit.h"

#include <QGraphicsSceneWheelEvent>

#include <algorithm>

namespace {

constexpr int kColumns = 5;
constexpr double kColumn = 88;
constexpr double kRow = 68;
constexpr double kGap = 10; // between rows
constexpr double kBottom = 12;
constexpr double kWidth = 464;
// five columns fill the viewport, so the grid keeps the page's margins on both sides
constexpr double kColumnGap = (kWidth - kColumns * kColumn) / (kColumns - 1);
constexpr double kCanvasH = 328;
// a hovered tile grows a little past its column; the clip lets it, inside the margins
constexpr double kSwell = 8;

int rows(int count)
{
    return (count + kColumns - 1) / kColumns;
}

} // namespace

ShelfGrid::ShelfGrid(Shelf* shelf, NotchState* state, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_shelf(shelf)
    , m_state(state)
{
    setFlag(ItemClipsChildrenToShape);
    setFlag(ItemHasNoContents);
    setAcceptedMouseButtons(Qt::NoButton);
    m_content = new GroupItem(this); // the grid's own content, clipped by the viewport
    if (shelf) {
        shelf->recheck(); // shown: look for the missing files again
        connect(shelf, &Shelf::itemsChanged, this, &ShelfGrid::rebuild);
    }
    rebuild();
    if (state) {
        const Edge e =
            estimate(int(shelf ? shelf->items().size() : 0), state->notchSize().height());
        report(e);
    }
}

double ShelfGrid::topInset(double n)
{
    const double g = 152 - viewportTop(n) - 12;
    return (g - kRow) / 2;
}

double ShelfGrid::contentHeight(int count, double n)
{
    const int r = rows(count);
    return topInset(n) + kRow * r + kGap * std::max(r - 1, 0) + kBottom;
}

ShelfGrid::Edge ShelfGrid::edge(double offsetY, double contentH, double containerH, double insetTop,
                                double insetBottom)
{
    return {offsetY <= insetTop + 0.5, offsetY + containerH >= contentH + insetBottom - 0.5,
            containerH + 0.5 < contentH};
}

ShelfGrid::Edge ShelfGrid::estimate(int count, double n)
{
    const double visible = kCanvasH - viewportTop(n) + 0.5;
    const bool scrollable = visible < contentHeight(count, n);
    return {true, !scrollable, scrollable};
}

double ShelfGrid::containerHeight() const
{
    const double n = m_state ? m_state->notchSize().height() : 32;
    return kCanvasH - viewportTop(n);
}

QRectF ShelfGrid::viewport() const
{
    const double n = m_state ? m_state->notchSize().height() : 32;
    return {(520 - kWidth) / 2, viewportTop(n), kWidth, containerHeight()};
}

QRectF ShelfGrid::boundingRect() const
{
    return viewport().adjusted(-kSwell, 0, kSwell, 0);
}

void ShelfGrid::rebuild()
{
    for (ShelfItem* tile : m_tiles) {
        tile->hide();
        tile->deleteLater();
    }
    m_tiles.clear();
    if (m_shelf) {
        for (const QUrl& url : m_shelf->items())
            m_tiles.push_back(new ShelfItem(url, m_shelf, m_content));
    }
    layoutTiles();
}

void ShelfGrid::layoutTiles()
{
    const QRectF vp = viewport();
    const double n = m_state ? m_state->notchSize().height() : 32;
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        const int r = int(i) / kColumns;
        const int c = int(i) % kColumns;
        m_tiles[i]->setPos(vp.left() + c * (kColumn + kColumnGap),
                           vp.top() + topInset(n) + r * (kRow + kGap) - m_offset);
    }
}

void ShelfGrid::scrollTo(double offsetY)
{
    const double n = m_state ? m_state->notchSize().height() : 32;
    const double contentH = contentHeight(int(m_tiles.size()), n);
    const double maxOffset = std::max(0.0, contentH - containerHeight());
    m_offset = std::clamp(offsetY, 0.0, maxOffset);
    layoutTiles();
    report(edge(m_offset, contentH, containerHeight(), 0, 0));
}

void ShelfGrid::wheelEvent(QGraphicsSceneWheelEvent* event)
{
    if (!HitGate::open(this) || event->orientation() != Qt::Vertical) {
        event->ignore();
        return;
    }
    scrollTo(m_offset - event->delta() / 4.0);
    event->accept();
}

void ShelfGrid::report(const Edge& e)
{
    if (m_last == e || !m_state)
        return;
    m_last = e;
    m_state->shelfGridAtTop = e.atTop;
    m_state->shelfGridAtBottom = e.atBottom;
    m_state->shelfGridScrollable = e.scrollable;
}
