#pragma once

#include <QFuture>

#include <functional>

// Lets synchronous GUI-thread code wait for an asynchronous job whose
// continuations run on the GUI thread, by turning the event loop meanwhile.
namespace TovoSpin {
// Starts job and waits up to seconds; true when it finished in time. A job
// that overruns keeps running. Call on the GUI thread.
bool wait(double seconds, const std::function<QFuture<void>()>& job);
} // namespace TovoSpin
