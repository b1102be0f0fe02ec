#pragma once

#include <QObject>

#include <functional>
#include <memory>

// A cancellable piece of work waiting on the main queue. Empty (not pending)
// until scheduled, again once it ran or was cancelled.
class WorkItem
{
public:
    WorkItem() = default;
    bool pending() const { return m_state && !m_state->finished; }
    explicit operator bool() const { return pending(); }
    void cancel();

private:
    friend class WorkQueue;
    struct State
    {
        bool finished = false; // ran or was cancelled
        std::function<void()> body;
    };
    std::shared_ptr<State> m_state;
};

// Where the notch's delayed steps wait: the GUI thread's event loop, or a
// queue whose time a test moves by hand. Work runs once, in due order.
class WorkQueue
{
public:
    virtual ~WorkQueue() = default;
    // The application's queue, on Qt timers.
    static WorkQueue& main();

    // Runs `body` after `seconds` (0 for the next turn) unless cancelled.
    WorkItem after(double seconds, std::function<void()> body);
    // The same, and skipped once `context` is gone, as a timer with a context
    // object: a delayed step never reaches a receiver that no longer exists.
    WorkItem after(double seconds, const QObject* context, std::function<void()> body);

protected:
    // Arms the wait; `fire` runs the item when it is due.
    virtual void arm(double seconds, std::function<void()> fire) = 0;
    static void run(const std::shared_ptr<WorkItem::State>& state);
};
