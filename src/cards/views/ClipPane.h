#pragma once

#include <QGraphicsObject>
#include <QStringList>

#include <functional>

// The clipboard tab of the shelf pane: an invitation while the history is
// off, nothing of it under the veil, else today's copied texts as tiles.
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
    };
    ClipPane(Sources sources, const QSizeF& size, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override { return {QPointF(0, 0), m_size}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    // The one line the pane shows instead of tiles; empty when it shows tiles.
    QString message() const;

    static constexpr double tileWidth = 140;
    static constexpr double tileHeight = 56;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    Sources m_s;
    QSizeF m_size;
};
