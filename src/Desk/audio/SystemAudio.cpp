#include "Desk/audio/SystemAudio.h"

#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundServer.h"

#include <QCoreApplication>
#include <QPointer>

SystemAudio& SystemAudio::shared()
{
    static QPointer<SystemAudio> instance;
    if (!instance)
        instance = new SystemAudio(Services{}, QCoreApplication::instance());
    return *instance;
}

SystemAudio::SystemAudio(const Services& services, QObject* parent)
    : QObject(parent)
    , m_audio(services.audio ? *services.audio : SoundServer::shared())
    , m_queue(services.queue ? *services.queue : WorkQueue::main())
    , m_feed(m_audio, services.startWait)
    , m_defaultSink(m_audio.server().defaultSink)
{
    connect(&m_audio, &AudioSystem::changed, this, &SystemAudio::heard);
}

// Read on the server's thread when the stream opens: the monitor of the
// default output at that moment.
AudioFeed::Request SystemAudio::request() const
{
    AudioSystem* audio = &m_audio;
    return [audio]() -> std::optional<RecordRequest> {
        const QString name = audio->server().defaultSink;
        for (const AudioSink& sink : audio->sinks()) {
            if (sink.name != name || !sink.monitorSource)
                continue;
            return RecordRequest{.source = sink.monitorSource,
                                 .sample = SampleType::float32,
                                 .fragmentFrames = fragmentFrames,
                                 .name = QStringLiteral("system audio")};
        }
        return std::nullopt;
    };
}

bool SystemAudio::add(const QString& key, Sink sink)
{
    if (m_feed.store(key, std::move(sink)))
        return true;
    m_audio.waitReachable(m_feed.startWait());
    const AudioFeed::Start start = m_feed.start(request());
    if (start.kind == AudioFeed::Start::Kind::started ||
        start.kind == AudioFeed::Start::Kind::running)
        return true;
    m_feed.remove(key);
    return false;
}

void SystemAudio::remove(const QString& key)
{
    m_feed.remove(key);
}

void SystemAudio::probe()
{
    if (!add(QStringLiteral("probe"), [](const AudioBuffer&) {}))
        return;
    m_probeEnd.cancel();
    m_probeEnd = m_queue.after(probeFor, this, [this] { remove(QStringLiteral("probe")); });
}

void SystemAudio::heard(const AudioEvent& event)
{
    if (event.facility != AudioEvent::Facility::server)
        return;
    const QString sink = m_audio.server().defaultSink;
    if (sink == m_defaultSink)
        return;
    m_defaultSink = sink;
    m_feed.restart(request());
}
