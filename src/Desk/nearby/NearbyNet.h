#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

// The one thread "ombry.nearby" on which every nearby listener and
// connection runs, with its own event loop. Created on first use; it stops
// with the application object.
namespace NearbyNet {

// The time limits of a connection, in seconds; the tests shorten them.
struct Limits
{
    double connect = 10; // a connection not ready by then is given up
    // An accepted connection without a whole header by then is closed: anyone
    // on the network can connect, and a real sender writes its header at once.
    double header = 5;
    double idle = 30; // a body whose bytes stopped this long is dropped with its part file
};

// An object that lives on the thread: the parent and context of its work.
QObject* context();
// Runs `work` on the thread's event loop.
void post(std::function<void()> work);
// Runs `work` there and waits for it; never call it from the thread itself.
void block(const std::function<void()>& work);

// The most body bytes that sat in a socket's buffer at once, on the sending
// and on the receiving side (the bench reads them).
struct Gauge
{
    std::atomic<qint64> sender{0};
    std::atomic<qint64> receiver{0};
    static void raise(std::atomic<qint64>& high, qint64 now);
    void reset();
};
Gauge& gauge();

} // namespace NearbyNet

// Posts calls to a GUI-thread object from other threads until it is cut off,
// so a late callback never reaches an object that is being destroyed.
class NearbyRelay
{
public:
    explicit NearbyRelay(QObject* target)
        : m_target(target)
    {}
    void post(std::function<void()> call);
    void cut();

private:
    std::mutex m_lock;
    QObject* m_target; // guarded by m_lock; null once cut
};
