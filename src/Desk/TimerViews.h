#pragma once

#include "Desk/DeskTimer.h"

#include <QFont>
#include <QGraphicsObject>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

// The one second tick of every count-down text. Qt has no text that counts
// by itself, so each joins this tick, which runs only while one of them shows.
class TimerTick : public QObject
{
    Q_OBJECT
public:
    static TimerTick& shared();
    explicit TimerTick(QObject* parent = nullptr);

    // `view` refreshes on every tick while `shown` says it is on screen; it
    // leaves when it is destroyed.
    void join(QObject* view, std::function<bool()> shown, std::function<void()> refresh);
    // A view came on screen: the tick runs again.
    void wake();
    bool running() const { return m_timer.isActive(); }

private:
    void tick();

    struct View
    {
        QPointer<QObject> view;
        std::function<bool()> shown;
        std::function<void()> refresh;
    };
    std::vector<View> m_views;
    QTimer m_timer;
};

// A timer's time left as a live count-down ("4:07", "1:02:09"), frozen while
// paused, in the notch's scenes.
class TimerLeftText : public QGraphicsObject
{
    Q_OBJECT
public:
    TimerLeftText(const QFont& font, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override;
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
    // Counts `timer` down from `now` on; the tick reads `clock` afterwards.
    void show(const DeskTimer& timer, const QDateTime& now);
    QString text() const { return m_text; }

    std::function<QDateTime()> clock; // empty: the wall clock

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    void setText(const QString& text);

    QFont m_font;
    QString m_text;
    std::optional<DeskTimer> m_timer;
};

// The same count-down as a label of the tool windows, its digits of equal width.
class TimerLeftLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TimerLeftLabel(const DeskTimer& timer, QWidget* parent = nullptr);

    std::function<QDateTime()> clock; // empty: the wall clock
    void refresh();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    DeskTimer m_timer;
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
    // Shows the first of the running list at `now`; the tick reads `clock` afterwards.
    void show(const QList<DeskTimer>& timers, const QDateTime& now);

    std::function<void()> onTap;      // empty: the "Notes & Timers" window
    std::function<QDateTime()> clock; // empty: the wall clock

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    void setText(const QString& text);

    QString m_text;
    std::optional<DeskTimer> m_first;
};
