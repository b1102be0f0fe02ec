#pragma once

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFuture>
#include <QTimer>

#include <functional>

// Turns the event loop in short slices until `done` holds; false once `limitMs`
// have gone by. The limit is a bound only: a slow machine merely takes longer.
inline bool until(const std::function<bool()>& done, int limitMs = 10000)
{
    const QDeadlineTimer deadline(limitMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop slice;
        QTimer::singleShot(5, &slice, &QEventLoop::quit);
        slice.exec();
    }
    return true;
}

// The future finished within the bound, the event loop turning meanwhile.
inline bool finishes(const QFuture<void>& future, int limitMs = 60000)
{
    return until([&future] { return future.isFinished(); }, limitMs);
}
