#pragma once

#include <QGraphicsObject>
#include <QPointer>

#include <vector>

class NotchState;
class Shelf;
class ShelfItem;

// The shelf page of the tall detent: the shelf's files in five columns that
// fill the page's width and scroll vertically. It tells the notch state
// where its scroll stands.
class ShelfGrid : public QGraphicsObject
{
    Q_OBJECT
public:
    struct Edge
    {
        bool atTop = true;
        bool atBottom = true;
        bool scrollable = false;
        bool operator==(const Edge&) const = default;
    };

    ShelfGrid(Shelf* shelf, NotchState* state, QGraphicsItem* parent = nullptr);

    // Geometry for a notch height, in the 520 × 328 canvas.
    static double viewportTop(double notchH) { return notchH + 8 + 32; }
    static double topInset(double notchH);
    static double contentHeight(int count, double notchH);
    static Edge edge(double offsetY, double contentH, double containerH, double insetTop,
                     double insetBottom);
    // Before any scrolling: from the item count alone.
    static Edge estimate(int count, double notchH);

    // The scrolling area, 464 pt wide under the tab row; the grid clips to
    // it, a little wider, so that a hovered tile in the last column swells whole.
    QRectF viewport() const;
    QRectF boundingRect() const override;
    const std::vector<ShelfItem*>& tiles() const { return m_tiles; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
    void scrollTo(double offsetY);
    double offset() const { return m_offset; }

protected:
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;

private:
    void rebuild();
    void layoutTiles();
    void report(const Edge& e);
    double containerHeight() const;

    QPointer<Shelf> m_shelf;
    QPointer<NotchState> m_state;
    QGraphicsObject* m_content = nullptr;
    std::vector<ShelfItem*> m_tiles;
    double m_offset = 0;
    std::optional<Edge> m_last;
};
