#include "Tovo/connection/TovoSpin.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QTimer>

#include <algorithm>
#include <limits>

bool TovoSpin::wait(double seconds, const std::function<QFuture<void>()>& job)
{
    const QFuture<void> future = job();
    if (future.isFinished() || seconds <= 0)
        return future.isFinished();
    QEventLoop loop;
    QFutureWatcher<void> watcher;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(
        static_cast<int>(std::min(seconds * 1000, double(std::numeric_limits<int>::max()))));
    watcher.setFuture(future);
    loop.exec();
    return future.isFinished();
}
