#include "Desk/audio/SoundWatch.h"

#include "Desk/audio/AudioBits.h"
#include "platform/audio/SoundClassifier.h"

#include <QObject>
#include <QThread>

#include <mutex>

// What the feeds share with the watch: the worker while it lives, and the
// window callback. Held briefly, never across an analysis.
struct SoundWatch::Inlet
{
    std::mutex lock;
    QObject* worker = nullptr;
    OnWindow onWindow;
    std::unique_ptr<SoundClassifier> session; // handed to the worker at start
};

class SoundWatch::Worker final : public QObject
{
public:
    Worker(std::unique_ptr<SoundClassifier> session, std::weak_ptr<Inlet> inlet)
        : m_session(std::move(session))
        , m_inlet(std::move(inlet))
    {}

    void analyze(const AudioBuffer& buffer)
    {
        // the kit's sinks hand mono already; anything else is mixed here
        std::optional<AudioBuffer> mixed;
        if (buffer.channels != 1) {
            mixed = AudioBits::mono(buffer);
            if (!mixed)
                return;
        }
        const AudioBuffer& mono = mixed ? *mixed : buffer;
        const std::vector<SoundClassifier::Window> windows = m_session->analyze(mono, m_frame);
        m_frame += qint64(mono.frames());
        OnWindow onWindow;
        if (const std::shared_ptr<Inlet> inlet = m_inlet.lock()) {
            const std::lock_guard guard(inlet->lock);
            onWindow = inlet->onWindow;
        }
        if (!onWindow)
            return;
        for (const SoundClassifier::Window& window : windows) {
            Labels sure;
            for (const auto& [label, confidence] : window)
                if (confidence >= floor)
                    sure.emplace(label, confidence);
            onWindow(sure);
        }
    }

private:
    std::unique_ptr<SoundClassifier> m_session;
    std::weak_ptr<Inlet> m_inlet;
    qint64 m_frame = 0; // the stream position of the next buffer
};

std::unique_ptr<SoundWatch> SoundWatch::make(double overlap)
{
    std::unique_ptr<SoundClassifier> session = SoundClassifier::create(overlap);
    if (!session)
        return nullptr;
    auto inlet = std::make_shared<Inlet>();
    inlet->session = std::move(session);
    return std::unique_ptr<SoundWatch>(new SoundWatch(std::move(inlet)));
}

QStringList SoundWatch::labels()
{
    return SoundClassifier::labels();
}

SoundWatch::SoundWatch(std::shared_ptr<Inlet> inlet)
    : m_inlet(std::move(inlet))
    , m_thread(std::make_unique<QThread>())
{
    m_thread->setObjectName(QStringLiteral("ombry.soundwatch"));
    auto* worker = new Worker(std::move(m_inlet->session), m_inlet);
    worker->moveToThread(m_thread.get());
    m_inlet->worker = worker;
    m_thread->start();
}

SoundWatch::~SoundWatch()
{
    QObject* worker = nullptr;
    {
        const std::lock_guard guard(m_inlet->lock);
        worker = m_inlet->worker;
        m_inlet->worker = nullptr;
    }
    m_thread->quit();
    m_thread->wait();
    // the thread has ended: nothing runs on the worker any more
    delete worker;
}

void SoundWatch::setOnWindow(OnWindow onWindow)
{
    const std::lock_guard guard(m_inlet->lock);
    m_inlet->onWindow = std::move(onWindow);
}

void SoundWatch::post(Inlet& inlet, const AudioBuffer& buffer)
{
    const std::lock_guard guard(inlet.lock);
    auto* worker = static_cast<Worker*>(inlet.worker);
    if (!worker)
        return;
    QMetaObject::invokeMethod(
        worker, [worker, copy = buffer] { worker->analyze(copy); }, Qt::QueuedConnection);
}

void SoundWatch::feed(const AudioBuffer& buffer) const
{
    post(*m_inlet, buffer);
}

SoundWatch::Sink SoundWatch::sink() const
{
    return [inlet = m_inlet](const AudioBuffer& buffer) { post(*inlet, buffer); };
}
