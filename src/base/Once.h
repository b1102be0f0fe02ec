#pragma once

#include <functional>
#include <mutex>
#include <utility>

// A one-shot hand-over: of several racing callbacks (a result and a time
// limit, say) exactly one delivers its value. resume() answers whether this
// caller was the one, so that only the winner cleans up.
template <class T> class Once
{
public:
    explicit Once(std::function<void(T)> completion)
        : m_completion(std::move(completion))
    {}
    Once(const Once&) = delete;
    Once& operator=(const Once&) = delete;

    bool resume(T value)
    {
        std::function<void(T)> completion;
        {
            const std::lock_guard guard(m_lock);
            completion = std::exchange(m_completion, nullptr);
        }
        if (!completion)
            return false;
        // delivered outside the lock: the completion may take its time
        completion(std::move(value));
        return true;
    }

private:
    std::mutex m_lock;
    std::function<void(T)> m_completion; // empty once spent
};
