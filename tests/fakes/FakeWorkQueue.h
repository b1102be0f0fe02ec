#pragma once

#include "base/WorkQueue.h"

#include <vector>

// A main queue on a clock the test moves: work runs in due order as time passes.
class FakeWorkQueue final : public WorkQueue
{
public:
    double now = 0;
    int scheduled = 0; // how many items were ever armed, cancelled ones too

    // Moves the clock to `t`, running every item due on the way at its own time.
    void advanceTo(double t)
    {
        for (;;) {
            auto next = m_armed.end();
            for (auto it = m_armed.begin(); it != m_armed.end(); ++it)
                if (it->due <= t + 1e-9 && (next == m_armed.end() || it->due < next->due))
                    next = it;
            if (next == m_armed.end())
                break;
            const Armed item = *next;
            m_armed.erase(next);
            now = std::max(now, item.due);
            item.fire();
        }
        now = std::max(now, t);
    }
    void advance(double seconds) { advanceTo(now + seconds); }

protected:
    void arm(double seconds, std::function<void()> fire) override
    {
        ++scheduled;
        m_armed.push_back({now + std::max(seconds, 0.0), std::move(fire)});
    }

private:
    struct Armed
    {
        double due = 0;
        std::function<void()> fire;
    };
    std::vector<Armed> m_armed;
};
