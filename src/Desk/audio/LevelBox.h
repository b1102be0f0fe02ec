#pragma once

#include <algorithm>
#include <mutex>
#include <utility>

// The loudest level (dB) an audio thread saw since the main thread last took
// it; each side under the lock.
class LevelBox
{
public:
    static constexpr float floor = -160;

    // Audio side: keeps `db` when it is louder than what the box holds.
    void raise(float db)
    {
        const std::lock_guard lock(m_lock);
        m_peak = std::max(m_peak, db);
    }
    // Main side: the peak, and the box starts over from silence.
    float take()
    {
        const std::lock_guard lock(m_lock);
        return std::exchange(m_peak, floor);
    }

private:
    std::mutex m_lock;
    float m_peak = floor;
};
