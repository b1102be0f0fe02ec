#include "Desk/audio/AudioDevices.h"

#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundServer.h"

namespace AudioDevices {

std::function<bool(const AudioSink&)>& headphonesOf()
{
    static std::function<bool(const AudioSink&)> hook;
    return hook;
}

bool headphonesOn()
{
    return headphonesOn(SoundServer::shared());
}

bool headphonesOn(const AudioSystem& audio)
{
    const auto& of = headphonesOf();
    if (!of || !audio.reachable())
        return false;
    const QString name = audio.server().defaultSink;
    for (const AudioSink& sink : audio.sinks())
        if (sink.name == name)
            return of(sink);
    return false;
}

std::optional<quint32> builtInMic()
{
    return builtInMic(SoundServer::shared());
}

std::optional<quint32> builtInMic(const AudioSystem& audio)
{
    for (const AudioSource& s : audio.sources())
        if (!s.monitor && AudioSystem::builtIn(s.props))
            return s.index;
    return std::nullopt;
}

} // namespace AudioDevices
