#include "media/SystemVolume.h"

#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundServer.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kWriteGap = 1.0 / 15; // seconds between throttled writes
} // namespace

SystemVolume::SystemVolume(QObject* parent)
    : SystemVolume(SoundServer::shared(), parent)
{}

SystemVolume::SystemVolume(AudioSystem& audio, QObject* parent)
    : QObject(parent)
    , m_audio(audio)
{
    m_throttle.setSingleShot(true);
    m_throttle.setInterval(int(std::ceil(kWriteGap * 1000)));
    connect(&m_throttle, &QTimer::timeout, this, &SystemVolume::writePending);
    connect(&m_audio, &AudioSystem::changed, this, [this](const AudioEvent& e) {
        if (e.facility == AudioEvent::Facility::sink || e.facility == AudioEvent::Facility::server)
            serverChanged();
    });
    connect(&m_audio, &AudioSystem::reachableChanged, this, &SystemVolume::serverChanged);
    if (const std::optional<AudioSink> sink = defaultSink()) {
        m_route = routeOf(*sink);
        m_muted = sink->mute;
        m_reported = readCoreAudio(false);
        m_cached = readCoreAudio(true).value_or(m_cached);
    }
}

VolumeRoute SystemVolume::routeOf(const AudioSink& sink)
{
    quint32 transport = 0;
    if (AudioSystem::builtIn(sink.props))
        transport = VolumeRoute::code("bltn");
    else if (sink.props.value(QStringLiteral("device.bus")) == QLatin1String("bluetooth"))
        transport = VolumeRoute::code("blue");
    const QString name = sink.description.isEmpty()
                             ? sink.props.value(QStringLiteral("device.description"))
                             : sink.description;
    return VolumeRoute::make(name, transport, sink.headphonePort ? VolumeRoute::code("hdpn") : 0);
}

std::optional<AudioSink> SystemVolume::defaultSink() const
{
    if (!m_audio.reachable())
        return std::nullopt;
    const QString name = m_audio.server().defaultSink;
    for (const AudioSink& s : m_audio.sinks())
        if (s.name == name)
            return s;
    return std::nullopt;
}

double SystemVolume::rawLevel() const
{
    return readCoreAudio(true).value_or(m_cached);
}

std::optional<double> SystemVolume::readCoreAudio(bool ignoringMute) const
{
    const std::optional<AudioSink> sink = defaultSink();
    if (!sink || sink->volume.isEmpty())
        return std::nullopt;
    if (sink->mute && !ignoringMute)
        return 0.0;
    if (m_written)
        return m_written; // the server's echo is on its way
    double sum = 0;
    for (const quint32 v : sink->volume)
        sum += v;
    return sum / sink->volume.size() / AudioSystem::volumeNorm;
}

bool SystemVolume::setCoreAudio(double level)
{
    const std::optional<AudioSink> sink = defaultSink();
    if (!sink || sink->volume.isEmpty() || !std::isfinite(level))
        return false;
    const double l = std::clamp(level, 0.0, 1.0);
    const quint32 raw = quint32(std::lround(l * AudioSystem::volumeNorm));
    const QList<quint32> channels(sink->volume.size(), raw);
    if (!m_audio.setSinkVolume(sink->name, channels))
        return false;
    m_cached = l;
    m_written = double(raw) / AudioSystem::volumeNorm;
    return true;
}

void SystemVolume::scriptSet(double level)
{
    m_pending = level;
    if (!m_throttle.isActive())
        writePending();
}

void SystemVolume::writePending()
{
    if (!m_pending)
        return;
    setCoreAudio(*std::exchange(m_pending, std::nullopt));
    m_throttle.start(); // the next level waits out the gap
}

void SystemVolume::toggleMute()
{
    if (const std::optional<AudioSink> sink = defaultSink())
        m_audio.setSinkMute(sink->name, !sink->mute);
}

bool SystemVolume::muted() const
{
    const std::optional<AudioSink> sink = defaultSink();
    return sink && sink->mute;
}

void SystemVolume::serverChanged()
{
    m_written.reset();
    const std::optional<AudioSink> sink = defaultSink();
    if (const bool muted = sink && sink->mute; muted != m_muted) {
        m_muted = muted;
        if (onMute)
            onMute(muted);
    }
    const VolumeRoute route = sink ? routeOf(*sink) : VolumeRoute();
    const bool rerouted = route != m_route;
    if (rerouted) {
        m_route = route;
        if (onRoute)
            onRoute(m_route);
    }
    const std::optional<double> level = readCoreAudio(false);
    if (const std::optional<double> raw = readCoreAudio(true))
        m_cached = *raw;
    if (!level || level == m_reported)
        return;
    // the first reading and a new output's level are news, not a change to show
    const bool news = !m_reported || rerouted;
    m_reported = level;
    if (!news && onChange)
        onChange(*level);
}
