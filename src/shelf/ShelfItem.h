#pragma once

#include <QGraphicsObject>
#include <QPointer>
#include <QUrl>

class Shelf;

// One shelf tile: the file's icon over its name, 88 × 68 pt.
class ShelfItem : public QGraphicsObject
{
    Q_OBJECT
public:
    static constexpr double width = 88;
    static constexpr double height = 68;

    ShelfItem(const QUrl& url, Shelf* shelf, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override { return {0, 0, width, height}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
    QUrl url() const { return m_url; }

    // The dock's magnification of a tile whose centre is d pt from the
    // pointer: 1.14 under it, 1 from 90 pt on.
    static double magnification(double d);

private:
    QUrl m_url;
    QPointer<Shelf> m_shelf;
};
