#pragma once

#include "Desk/DeskTimer.h"

#include <QFont>
#include <QGraphicsObject>
#include <QList>

#include <functional>

// A timer's time left as a count-down text, frozen while paused.
class TimerLeftText : public QGraphicsObject
{
    Q_OBJECT
public:
    TimerLeftText(const QFont& font, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override;
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
    // The text for `timer` at `now`; the owner ticks it.
    void show(const DeskTimer& timer, const QDateTime& now);
    QString text() const { return m_text; }

private:
    QFont m_font;
    QString m_text;
};

// While a desk timer counts or is paused: the "timer" symbol and the first
// one's time left, a small button; nothing otherwise.
class TimerChip : public QGraphicsObject
{
    Q_OBJECT
public:
    explicit TimerChip(QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
    void show(const QList<DeskTimer>& timers, const QDateTime& now);

    std::function<void()> onTap; // the "Notes & Timers" window

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    QString m_text;
};
