#pragma once

#include "Desk/DeskTimer.h"
#include "Desk/phone/PhoneEvent.h"
#include "pills/StageItem.h"

#include <QDateTime>
#include <QList>
#include <QObject>

#include <functional>

class Defaults;
class SessionEvents;
class StrictTimer;
class TovoPills;

// The desk timers: any number count down to a wall-clock end at once, kept
// under "desk.timers" across launches. The nearest end is armed on a
// wall-clock timer; an ended timer leaves the list with a pill and a ring of
// the phone, also when it ended while the program was closed.
class DeskTimers : public QObject
{
    Q_OBJECT
public:
    using Tell = std::function<void(PhoneEvent, const QString& title, const QString& body)>;
    using Publish = std::function<void(std::function<QList<StageItem>()> items)>;

    struct Services
    {
        std::function<QDateTime()> now;   // empty: the wall clock, UTC
        std::function<void()> refresh;    // empty: the shared stage's refresh
        std::function<QString()> makeId;  // empty: a fresh UUID
        Defaults* settings = nullptr;     // none: the standard domain
        StrictTimer* timer = nullptr;     // none: a wall-clock timer of its own
        TovoPills* pills = nullptr;       // none: the shared queue
        Tell tell;                        // empty: the shared phone link
        Publish publish;                  // empty: the shared stage's source "timers"
        SessionEvents* session = nullptr; // its wake runs fire(); none: no wake
    };

    static constexpr char kKey[] = "desk.timers";
    static constexpr char kUnreadKey[] = "desk.timers.unread";
    static constexpr double kPillSeconds = 20;
    static constexpr double kLeastAhead = 0.2; // s: a nearer end is armed this far ahead

    static DeskTimers& shared();
    explicit DeskTimers(Services services, QObject* parent = nullptr);
    ~DeskTimers() override;

    const QList<DeskTimer>& timers() const { return m_timers; }
    // Whether the process activity is held: while any timer counts. Linux has
    // no such activity to take, so only its state is kept.
    bool activityHeld() const { return m_activity; }

    // Once: reads the stored list, publishes the stage source and the wake,
    // and announces what ended while the program was closed.
    void start();
    // A new timer from now to now + minutes; the label loses its outer spaces and tabs.
    void add(int minutes, const QString& label);
    // Pauses a counting timer keeping what is left, or resumes a paused one.
    void togglePause(const QString& id);
    // Takes the timer out without a word.
    void cancel(const QString& id);
    // Counting: ends at max(now, end) + minutes; paused: the end and what is left grow.
    void extend(const QString& id, int minutes);
    // Announces and removes the timers that ended, then arms the next end.
    void fire();

    // The stage source "timers": one item per counting timer.
    QList<StageItem> items() const;
    // The counting timer that ends next; none when none counts.
    std::optional<DeskTimer> nextCounting() const;

signals:
    void timersChanged();

private:
    void setTimers(const QList<DeskTimer>& timers);
    void change(const QString& id, const std::function<DeskTimer(const DeskTimer&)>& edit);
    // save, schedule and refresh, as every command ends
    void commit();
    void load();
    void save();
    void schedule();
    void refresh();
    void announce(const DeskTimer& timer, const QDateTime& now);
    Defaults& settings() const;
    QDateTime now() const;

    Services m_services;
    QList<DeskTimer> m_timers; // in the order they were added
    StrictTimer* m_timer;      // armed for the next end
    bool m_activity = false;
    bool m_started = false;
};
