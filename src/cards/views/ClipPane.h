#pragma once

#include <QGraphicsObject>
#include <QStringList>

#include <functional>
#include <vector>

// The clipboard tab of the shelf pane: an invitation while the history is
// off, nothing of it under the veil, else today's copied texts as tiles. A
// tile's tap copies its text again; the last tile, and a tap on a line
// shown instead of tiles, open the clipboard window.
class ClipPane : public QGraphicsObject
{
    Q_OBJECT
public:
    // What the pane reads; an empty function reads off, unveiled, nothing.
    struct Sources
    {
        std::function<bool()> historyOn;
        std::function<bool()> veiled;
        std::function<QStringList()> today; // newest first
        std::function<void()> turnOn;
        std::function<void(const QString&)> copy; // a tile's text, written as our own
    };
    ClipPane(Sources sources, const QSizeF& size, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override { return {QPointF(0, 0), m_size}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    // The one line the pane shows instead of tiles; empty when it shows tiles.
    QString message() const;
    // The tiles shown, in order, and the tile that opens the clipboard window.
    std::vector<QRectF> tiles() const;
    QRectF openTile() const;

    // Opens the clipboard window; set by the Desk's setup.
    static std::function<void()>& openWindow();

    static constexpr double tileWidth = 140;
    static constexpr double tileHeight = 56;
    static constexpr double tileGap = 8;
    static constexpr double openWidth = 64;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    int tileAt(const QPointF& point) const;
    bool tilesShown() const;

    Sources m_s;
    QSizeF m_size;
};
