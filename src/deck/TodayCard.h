#pragma once

#include "Desk/DeskEvent.h"
#include "Desk/DeskTimer.h"

#include <QDateTime>
#include <QGraphicsObject>
#include <QList>
#include <QTimeZone>
#include <QUrl>

#include <functional>
#include <optional>

class StrictTimer;
class TimerChip;
class VeilChip;

// The card of the day: the meeting the notch chip follows with its ring,
// times and Join button, and the next one under "Then"; or, with none near,
// the clock, the date and a way to the calendar.
class TodayCard : public QGraphicsObject
{
    Q_OBJECT
public:
    struct Inputs
    {
        std::function<std::optional<DeskEvent>(const QDateTime&)> chip; // empty: the calendar's
        std::function<QList<DeskTimer>()> timers;                       // empty: the desk timers
        std::function<QDateTime()> now;                                 // empty: the wall clock
        std::function<QTimeZone()> zone;                                // empty: the calendar's
        std::function<void(const QUrl&)> join;           // empty: the desktop's opener
        std::function<void(const DeskEvent&)> openEvent; // the meeting window
        std::function<void()> openCalendar;              // the Calendar window
        std::function<void()> openWidgets;               // the timer chip; empty: its own window
        StrictTimer* timer = nullptr; // the minute timeline; none: a wall-clock timer of its own
    };
    TodayCard(const Inputs& in, const QSizeF& size, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override { return {QPointF(0, 0), m_size}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
    void setVeiled(bool veiled);
    // Reads the chip event again; the card's clock calls it at every minute.
    void tick();

private:
    void rebuild();
    void arm();

    Inputs m;
    QSizeF m_size;
    bool m_veiled = false;
    QGraphicsObject* m_face = nullptr;
    VeilChip* m_veil = nullptr;
    StrictTimer* m_clock = nullptr; // armed for the next minute boundary
};
