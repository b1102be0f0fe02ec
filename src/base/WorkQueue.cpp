#include "base/WorkQueue.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

class TimerQueue final : public WorkQueue
{
protected:
    void arm(double seconds, std::function<void()> fire) override
    {
        const int ms = int(std::ceil(std::max(seconds, 0.0) * 1000));
        QTimer::singleShot(ms, Qt::PreciseTimer, QCoreApplication::instance(), std::move(fire));
    }
};

} // namespace

void WorkItem::cancel()
{
    if (!m_state)
        return;
    m_state->finished = true;
    m_state->body = nullptr;
    m_state.reset();
}

WorkQueue& WorkQueue::main()
{
    static TimerQueue queue;
    return queue;
}

WorkItem WorkQueue::after(double seconds, std::function<void()> body)
{
    WorkItem item;
    item.m_state = std::make_shared<WorkItem::State>();
    item.m_state->body = std::move(body);
    std::weak_ptr<WorkItem::State> weak = item.m_state;
    arm(seconds, [weak] {
        if (const auto state = weak.lock())
            run(state);
    });
    return item;
}

WorkItem WorkQueue::after(double seconds, const QObject* context, std::function<void()> body)
{
    return after(seconds, [guard = QPointer<const QObject>(context), body = std::move(body)] {
        if (guard)
            body();
    });
}

void WorkQueue::run(const std::shared_ptr<WorkItem::State>& state)
{
    if (state->finished)
        return;
    state->finished = true;
    // the body may schedule or cancel items, this one included
    const std::function<void()> body = std::move(state->body);
    state->body = nullptr;
    if (body)
        body();
}
