#pragma once

#include "Desk/audio/Transcriber.h"

#include <memory>
#include <mutex>

// The hand-over of a transcriber between the GUI thread, which puts one in
// or takes it out, and an audio sink, which appends its buffers to whichever
// one the slot holds at that moment.
class TranscriberSlot
{
public:
    void put(std::shared_ptr<Transcriber> t)
    {
        const std::lock_guard lock(m_lock);
        m_t = std::move(t);
    }
    std::shared_ptr<Transcriber> take()
    {
        const std::lock_guard lock(m_lock);
        return std::exchange(m_t, nullptr);
    }
    std::shared_ptr<Transcriber> get() const
    {
        const std::lock_guard lock(m_lock);
        return m_t;
    }
    // Audio side: the lock is let go before the transcriber is fed.
    void append(const AudioBuffer& buffer) const
    {
        if (const std::shared_ptr<Transcriber> t = get())
            t->append(buffer);
    }

private:
    mutable std::mutex m_lock;
    std::shared_ptr<Transcriber> m_t;
};
