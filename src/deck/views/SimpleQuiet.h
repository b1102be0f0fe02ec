#pragma once

#include <QGraphicsObject>

// The simple card's quiet line: shown when nothing is live and the music
// switch is off.
class SimpleQuiet : public QGraphicsObject
{
    Q_OBJECT
public:
    static QString title() { return QStringLiteral("Nothing playing"); }
    static QString line() { return QStringLiteral("Calls and timers show here while they run."); }

    SimpleQuiet(const QSizeF& page, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override { return {QPointF(0, 0), m_page}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    QSizeF m_page;
};
