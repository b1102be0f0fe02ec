#include "privacy/CaptureSensors.h"

#include "base/Clock.h"
#include "base/Log.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundServer.h"
#include "platform/dbus/SessionEvents.h"
#include "platform/kernel/Cameras.h"
#include "privacy/AudioProp.h"
#include "privacy/CaptureRules.h"
#include "privacy/PrivacyRules.h"
#include "privacy/SensorWatch.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>

#include <unistd.h>

#include <algorithm>
#include <utility>

namespace {

constexpr double kSyncEvery = 0.5;    // s between syncs at most
constexpr double kSyncSoonest = 0.25; // s after a request at least
constexpr double kReadAfter = 0.25;   // s after the last notice
constexpr double kStartWait = 1;      // s for the server at start

// The pid the server vouches for (PipeWire takes it from the socket) before
// the one the program states about itself.
qint32 pidOf(const AudioProps& props)
{
    for (const char* key : {"pipewire.sec.pid", "application.process.id"}) {
        bool ok = false;
        const qint32 pid = props.value(QLatin1String(key)).toInt(&ok);
        if (ok && pid > 0)
            return pid;
    }
    return 0;
}

// One process of the recording streams: its pid, else its client, else the stream.
QString processKey(const SourceOutput& o)
{
    if (const qint32 pid = pidOf(o.props))
        return QStringLiteral("pid:") + QString::number(pid);
    if (o.client != SourceOutput::noClient)
        return QStringLiteral("client:") + QString::number(o.client);
    return QStringLiteral("stream:") + QString::number(o.index);
}

// The recording streams that take sound from an input, in index order.
QList<SourceOutput> inputStreams(const AudioSystem& audio)
{
    QSet<quint32> inputs;
    for (const AudioSource& s : AudioProp::inputs(audio))
        inputs.insert(s.index);
    QList<SourceOutput> streams = audio.sourceOutputs();
    streams.removeIf([&inputs](const SourceOutput& o) { return !inputs.contains(o.source); });
    return streams;
}

InputInfo infoOf(const AudioSource& s)
{
    return {.id = s.index,
            .uid = AudioProp::uid(s),
            .name = s.description,
            .transport = AudioProp::transport(s),
            .rate = double(s.rate),
            .running = s.running};
}

QString describe(const QList<MicUser>& users)
{
    QStringList names;
    for (const MicUser& u : users)
        names << u'"' + u.name + u'"';
    return u'[' + names.join(QStringLiteral(", ")) + u']';
}

} // namespace

CaptureSensors& CaptureSensors::shared()
{
    static QPointer<CaptureSensors> instance;
    if (!instance)
        instance = new CaptureSensors({.queue = WorkQueue::main(),
                                       .audio = SoundServer::shared(),
                                       .cameras = &Cameras::shared(),
                                       .session = &SessionEvents::shared()},
                                      QCoreApplication::instance());
    return *instance;
}

CaptureSensors::CaptureSensors(const CaptureServices& services, QObject* parent)
    : QObject(parent)
    , m_queue(&services.queue)
    , m_audio(&services.audio)
    , m_cameras(services.cameras)
    , m_session(services.session)
    , m_clock(services.clock)
    , m_ownPid(services.ownPid ? services.ownPid : qint32(getpid()))
    , m_keys(services.keys)
    , m_log(services.log)
    , m_trace(services.trace)
{
    if (!m_clock)
        m_clock = [] { return Clock::now(); };
    if (!m_keys)
        m_keys = [](qint32 pid) { return AppIdentity::ofProcess(pid); };
    if (!m_log)
        m_log = [](const QString& text) { Log::line("[privacy]", text); };
}

QList<InputInfo> CaptureSensors::inUse(const QList<MicUser>& users, const QList<InputInfo>& inputs)
{
    QSet<quint32> used;
    for (const MicUser& u : users)
        for (const quint32 id : u.devices)
            used.insert(id);
    QList<InputInfo> result;
    for (const InputInfo& i : inputs)
        if (used.contains(i.id))
            result.append(i);
    if (result.isEmpty() && !users.isEmpty())
        for (const InputInfo& i : inputs)
            if (i.running)
                result.append(i);
    return result;
}

void CaptureSensors::start()
{
    if (m_started)
        return;
    m_started = true;
    connect(m_audio, &AudioSystem::changed, this, &CaptureSensors::heard);
    connect(m_audio, &AudioSystem::reachableChanged, this, &CaptureSensors::reachableChanged);
    if (m_session)
        connect(m_session, &SessionEvents::woke, this, [this] { scheduleSync(true); });
    if (m_cameras) {
        connect(m_cameras, &Cameras::devicesChanged, this, [this] { scheduleSync(false); });
        connect(m_cameras, &Cameras::activity, this, &CaptureSensors::soon);
        m_cameras->start();
    }
    if (m_audio->reachable())
        first();
    else
        m_startWait = m_queue->after(kStartWait, this, [this] { first(); });
}

void CaptureSensors::first()
{
    m_startWait.cancel();
    m_defaultSource = m_audio->server().defaultSource;
    sync();
    read();
}

double CaptureSensors::syncDelay(double sinceLastSync)
{
    return std::max(kSyncEvery - sinceLastSync, kSyncSoonest);
}

void CaptureSensors::scheduleSync(bool read)
{
    if (read)
        m_readAfterSync = true;
    const double since = now() - m_lastSync;
    if (m_syncWork.pending())
        return; // the pending sync covers this request
    m_syncWork = m_queue->after(syncDelay(since), this, [this] {
        const bool owed = std::exchange(m_readAfterSync, false);
        if (sync() || owed)
            soon();
    });
}

void CaptureSensors::soon()
{
    m_work.cancel();
    m_work = m_queue->after(kReadAfter, this, [this] { read(); });
}

void CaptureSensors::heard(const AudioEvent& event)
{
    using F = AudioEvent::Facility;
    switch (event.facility) {
    case F::source:
        // a source's own change (running, rate) needs a read, the list a sync
        if (event.type == AudioEvent::Type::changed)
            soon();
        else
            scheduleSync(false);
        return;
    case F::sourceOutput:
        soon();
        return;
    case F::server: {
        scheduleSync(false);
        const QString source = m_audio->server().defaultSource;
        if (source != m_defaultSource) {
            m_defaultSource = source;
            soon();
        }
        return;
    }
    case F::sink:
    case F::client:
        return;
    }
}

void CaptureSensors::reachableChanged()
{
    if (!m_audio->reachable())
        return; // the picture stays what it was until the server is back
    if (m_startWait.pending())
        first();
    else
        scheduleSync(true);
}

bool CaptureSensors::sync()
{
    trace("sync");
    m_lastSync = now();

    const QList<SourceOutput> streams = inputStreams(*m_audio);
    QList<QString> procs;
    QSet<QString> capturing;
    for (const SourceOutput& o : streams) {
        procs.append(processKey(o));
        if (!o.corked)
            capturing.insert(processKey(o));
    }
    const auto procPlan = SensorWatch::plan(m_procWatch, procs);
    m_procWatch = QSet<QString>(procs.begin(), procs.end());

    QList<quint32> inputs;
    for (const AudioSource& s : AudioProp::inputs(*m_audio))
        inputs.append(s.index);
    const auto devPlan = SensorWatch::plan(m_devWatch, inputs);
    m_devWatch = QSet<quint32>(inputs.begin(), inputs.end());

    const QStringList cameras = m_cameras ? m_cameras->devices() : QStringList();
    const auto camPlan = SensorWatch::plan(m_camWatch, QList<QString>(cameras));
    for (const QString& node : camPlan.remove) {
        m_camWatch.remove(node);
        m_cameras->unwatch(node);
    }
    for (const QString& node : camPlan.add) {
        m_camWatch.insert(node);
        m_cameras->watch(node);
    }

    return CaptureRules::readNeeded<QString>(
        {.devicesMoved = !devPlan.add.isEmpty() || !devPlan.remove.isEmpty() ||
                         !camPlan.add.isEmpty() || !camPlan.remove.isEmpty(),
         .appeared = procPlan.add,
         .onInput = capturing,
         .processes = m_procWatch,
         .holders = m_micProcs});
}

QList<MicUser> CaptureSensors::users(QSet<QString>& procs) const
{
    QList<QString> order;
    QHash<QString, QList<SourceOutput>> groups;
    for (const SourceOutput& o : inputStreams(*m_audio)) {
        if (o.corked)
            continue;
        const QString key = processKey(o);
        if (!groups.contains(key))
            order.append(key);
        groups[key].append(o);
    }

    QList<MicUser> users;
    for (const QString& key : order) {
        const QList<SourceOutput>& streams = groups[key];
        const SourceOutput& head = streams.first();
        const qint32 pid = pidOf(head.props);
        if (pid == m_ownPid)
            continue;
        AppIdentity::Keys keys = pid > 0 ? m_keys(pid) : AppIdentity::Keys();
        keys.streamId = head.props.value(QStringLiteral("application.id"));
        const QString bundleID = AppIdentity::identifier(keys);
        const QString localized = head.props.value(QStringLiteral("application.name"));
        const std::optional<QString> name = PrivacyRules::appName(
            bundleID, localized.isEmpty() ? std::nullopt : std::optional(localized));
        if (!name)
            continue; // this application itself, or a service that never counts
        MicUser user{.pid = pid, .bundleID = bundleID, .name = *name};
        for (const SourceOutput& o : streams)
            if (!user.devices.contains(o.source))
                user.devices.append(o.source);
        users.append(user);
        procs.insert(key);
    }
    return users;
}

void CaptureSensors::read()
{
    trace("read");
    const bool reachable = m_audio->reachable();
    QList<MicUser> users = m_micUsers;
    QList<InputInfo> inputs = m_inputs;
    // Without the server the last picture holds: an empty one would lift the
    // microphone mute against a server that cannot be reached.
    if (reachable) {
        QSet<QString> procs;
        users = this->users(procs);
        m_micProcs = procs;
        inputs.clear();
        for (const AudioSource& s : AudioProp::inputs(*m_audio))
            inputs.append(infoOf(s));
    }
    const bool camera = m_cameras && m_cameras->use().running;

    if (users != m_micUsers || inputs != m_inputs || camera != m_cameraOn) {
        m_micUsers = users;
        m_inputs = inputs;
        m_cameraOn = camera;
        m_log(QStringLiteral("mic: ") + describe(m_micUsers) + QStringLiteral(" · camera ") +
              (m_cameraOn ? QStringLiteral("true") : QStringLiteral("false")));
        if (onChange)
            onChange();
    }
    if (reachable && !m_readReachable) {
        m_readReachable = true;
        if (onFirstRead)
            onFirstRead();
    }
}

double CaptureSensors::now() const
{
    return m_clock();
}

void CaptureSensors::trace(const char* step) const
{
    if (m_trace)
        m_trace(step);
}
