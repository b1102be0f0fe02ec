#include "Desk/nearby/NearbyNet.h"

#include <QCoreApplication>
#include <QThread>

namespace NearbyNet {
namespace {

// The thread stops, and what lives on it is deleted there, before the
// application object goes.
class Holder final
{
public:
    Holder()
    {
        m_thread.setObjectName(QStringLiteral("ombry.nearby"));
        m_context = new QObject;
        m_context->moveToThread(&m_thread);
        QObject::connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
        m_thread.start();
    }
    ~Holder()
    {
        m_thread.quit();
        m_thread.wait();
    }

    QObject* context() const { return m_context; }
    bool onThread() const { return QThread::currentThread() == &m_thread; }

private:
    QThread m_thread;
    QObject* m_context = nullptr; // deleted on the thread as it finishes
};

Holder* gHolder = nullptr;

// Stops the thread while the application object is still whole: an event the
// thread handles as the application object goes would reach a torn-down one.
void stopThread()
{
    delete gHolder;
    gHolder = nullptr;
}

Holder& holder()
{
    static const bool made = [] {
        gHolder = new Holder;
        qAddPostRoutine(&stopThread);
        return true;
    }();
    Q_UNUSED(made)
    return *gHolder;
}

} // namespace

QObject* context()
{
    return holder().context();
}

void post(std::function<void()> work)
{
    QMetaObject::invokeMethod(context(), std::move(work), Qt::QueuedConnection);
}

void block(const std::function<void()>& work)
{
    Q_ASSERT(!holder().onThread());
    QMetaObject::invokeMethod(context(), work, Qt::BlockingQueuedConnection);
}

void Gauge::raise(std::atomic<qint64>& high, qint64 now)
{
    qint64 seen = high.load(std::memory_order_relaxed);
    while (now > seen && !high.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
}

void Gauge::reset()
{
    sender = 0;
    receiver = 0;
}

Gauge& gauge()
{
    static Gauge g;
    return g;
}

} // namespace NearbyNet

void NearbyRelay::post(std::function<void()> call)
{
    const std::lock_guard guard(m_lock);
    if (m_target)
        QMetaObject::invokeMethod(m_target, std::move(call), Qt::QueuedConnection);
}

void NearbyRelay::cut()
{
    const std::lock_guard guard(m_lock);
    m_target = nullptr;
}
