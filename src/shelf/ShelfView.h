#pragma once

#include <QGraphicsObject>
#include <QPointer>

#include <vector>

class Shelf;
class ShelfItem;

// The shelf page of the open notch: the shelf's files in one row of tiles,
// where the tall grid's first row also sits. The shelf's actions and the drop
// highlight arrive with the shelf's own views.
class ShelfView : public QGraphicsObject
{
    Q_OBJECT
public:
    ShelfView(Shelf* shelf, const QSizeF& page, QGraphicsItem* parent = nullptr);

    // The page's top band above the row of tiles, where the tall grid starts, pt.
    static constexpr double rowTop = 32;

    QRectF boundingRect() const override { return {QPointF(0, 0), m_page}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    void setTargeted(bool targeted) { m_targeted = targeted; }
    int tileCount() const { return int(m_tiles.size()); }

private:
    void rebuild();

    QPointer<Shelf> m_shelf;
    QSizeF m_page;
    bool m_targeted = false;
    std::vector<ShelfItem*> m_tiles;
};
