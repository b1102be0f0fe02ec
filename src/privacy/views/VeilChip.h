#pragma once

#include <QGraphicsObject>

// The "Veil on" chip in a card's bottom-right corner: shown only while the
// veil has a reason in force.
class VeilChip : public QGraphicsObject
{
    Q_OBJECT
public:
    explicit VeilChip(QGraphicsItem* parent = nullptr);

    static QString text() { return QStringLiteral("Veil on"); }
    QRectF boundingRect() const override;
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
    void setVeiled(bool veiled);
    // Places the chip with its bottom-right corner at `corner`.
    void anchor(const QPointF& corner);
};
