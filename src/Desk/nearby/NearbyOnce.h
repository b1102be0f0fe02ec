#pragma once

#include <functional>
#include <mutex>

// A sender's completion, run exactly once whichever path ends its connection
// first: the time limit, a failure, a cancel or the answer.
class NearbyOnce
{
public:
    explicit NearbyOnce(std::function<void(bool)> done)
        : m_done(std::move(done))
    {}

    // Runs the completion with `result` unless it already ran.
    void finish(bool result);
    void setReady();
    bool isReady() const;

private:
    mutable std::mutex m_lock;
    std::function<void(bool)> m_done; // guarded; cleared when taken
    bool m_isReady = false;           // guarded
};
