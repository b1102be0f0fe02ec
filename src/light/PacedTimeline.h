#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

class QGraphicsObject;

// A grid of ticks `interval` seconds apart, anchored at `start` (media-clock
// seconds); a paused schedule yields one tick and stops.
struct PacedSchedule
{
    double start = 0;
    double interval = 1;
    bool paused = false;

    // The last tick at or before t, never before `start`; `start` itself when
    // the interval is not positive (or not a number).
    double tick(double t) const;

    struct Entries
    {
        std::optional<double> cur;
        std::optional<double> step;
        std::optional<double> next();
    };
    Entries entries(double from) const;

    bool operator==(const PacedSchedule&) const = default;
};

// Repaints an item at the ticks of its schedule, and not at the frame rate:
// one single-shot precise timer, planned from the grid so ticks never drift,
// restarted when the schedule changes, stopped while the item is hidden or
// out of a scene. The item forwards its scene changes through sync().
class PacedTimeline : public QObject
{
    Q_OBJECT
public:
    explicit PacedTimeline(QGraphicsObject* item, std::function<double()> clock = {});

    void setSchedule(const PacedSchedule& schedule);
    const PacedSchedule& schedule() const { return m_schedule; }
    // The tick shown.
    double date() const { return m_date; }
    bool ticking() const { return m_timer.isActive(); }
    // Seconds until the planned tick, while ticking.
    double sleep() const { return m_sleep; }

    // The item's visibility or scene changed.
    void sync();

signals:
    void ticked();

private:
    bool live() const;
    void restart();
    void arm();
    void fire();
    void setDate(double date);
    double now() const;

    QPointer<QGraphicsObject> m_item;
    std::function<double()> m_clock;
    PacedSchedule m_schedule;
    double m_date = 0;
    double m_next = 0;  // the planned tick
    double m_sleep = 0; // seconds
    bool m_running = false;
    QTimer m_timer;
};
