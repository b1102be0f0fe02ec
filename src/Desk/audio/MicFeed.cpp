#include "Desk/audio/MicFeed.h"

#include "Desk/audio/AudioDevices.h"
#include "Desk/audio/MicRules.h"
#include "base/Log.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundServer.h"

namespace {

void say(const QString& text)
{
    Log::line("[mic]", text);
}

} // namespace

MicFeed& MicFeed::shared()
{
    // kept for the whole run: sinks may still be called while the program ends
    static MicFeed* feed = new MicFeed();
    return *feed;
}

MicFeed::MicFeed()
    : MicFeed(Services{})
{}

MicFeed::MicFeed(const Services& services)
    : m_audio(services.audio ? *services.audio : SoundServer::shared())
    , m_access(services.access ? services.access : &MicAccess::status)
    , m_feed(m_audio, services.startWait)
{}

bool MicFeed::add(const QString& key, bool builtInOnly, Sink sink)
{
    if (m_feed.store(key, std::move(sink)))
        return true;
    if (start(builtInOnly))
        return true;
    m_feed.remove(key);
    return false;
}

void MicFeed::remove(const QString& key)
{
    m_feed.remove(key);
}

bool MicFeed::start(bool builtInOnly)
{
    if (m_access() != AccessStatus::authorized) {
        say(QStringLiteral("not allowed (Privacy → Microphone)"));
        return false;
    }
    // a feed asked for right after launch waits for the server's first answer
    m_audio.waitReachable(m_feed.startWait());
    for (const std::optional<quint32>& device :
         MicRules::tries(AudioDevices::builtInMic(m_audio), builtInOnly)) {
        if (launch(device))
            return true;
    }
    return false;
}

bool MicFeed::launch(std::optional<quint32> device)
{
    const QString name =
        device ? QStringLiteral("the built-in mic") : QStringLiteral("the default input");
    AudioSystem* audio = &m_audio;
    const AudioFeed::Start start = m_feed.start([device, audio]() -> std::optional<RecordRequest> {
        // the default input is a microphone, never the monitor of an output
        if (!device && !audio->defaultInput())
            return std::nullopt;
        return RecordRequest{.source = device,
                             .sample = SampleType::float32,
                             .fragmentFrames = fragmentFrames,
                             .name = QStringLiteral("microphone")};
    });
    using K = AudioFeed::Start::Kind;
    switch (start.kind) {
    case K::running:
        return true;
    case K::started:
        say(QStringLiteral("listening on %1 (%2 Hz)").arg(name).arg(start.format.rate));
        return true;
    case K::unwanted:
        return false;
    case K::noSource:
        say(name + QStringLiteral(": no audio unit"));
        return false;
    case K::refused:
        say(name + QStringLiteral(": device not taken (") + start.detail + u')');
        return false;
    case K::noFormat:
        say(name + QStringLiteral(": no usable format (") + start.detail + u')');
        return false;
    case K::failed:
    case K::timedOut:
        say(name + QStringLiteral(" didn't start: ") + start.detail);
        return false;
    }
    return false;
}
