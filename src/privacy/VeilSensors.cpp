#include "privacy/VeilSensors.h"

#include "base/Defaults.h"
#include "base/WorkQueue.h"
#include "platform/audio/SoundServer.h"
#include "platform/kernel/AppIdentity.h"
#include "platform/kernel/Cameras.h"
#include "platform/x11/DisplayServer.h"
#include "platform/x11/RootWatch.h"
#include "platform/x11/WindowList.h"
#include "privacy/VeilSenseRules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <utility>

QPointer<VeilSensors> VeilSensors::current;

namespace {

const QString kWatcherKey = QStringLiteral("veil.screenWatcher");
constexpr double kDebounce = 0.15;    // s
constexpr double kReconfigured = 0.8; // s after a display change ends
constexpr int kMinute = 60'000;       // ms
constexpr size_t kMaxOutputs = 16;

// Screen-recording applications by the rules' identifier.
std::optional<QString> recorderApp(const QString& id)
{
    // clang-format off
    static const QHash<QString, QString> apps = {
        {"com.obsproject.obs-studio", "OBS"},
        {"com.loom.desktop",          "Loom"},
        {"com.apple.screencaptureui", "Screenshot"},
        {"com.techsmith.camtasia",    "Camtasia"},
        {"com.ecamm.EcammLive",       "Ecamm Live"},
    };
    // clang-format on
    const auto it = apps.constFind(id);
    return it == apps.constEnd() ? std::nullopt : std::optional(*it);
}

// Screen-capturing processes by executable name.
std::optional<QString> recorderProcess(const QString& name)
{
    // clang-format off
    static const QHash<QString, QString> processes = {
        {"screencapture", "screencapture"},
        {"CptHost",       "Zoom screen share"},
    };
    // clang-format on
    const auto it = processes.constFind(name);
    return it == processes.constEnd() ? std::nullopt : std::optional(*it);
}

quint16 bigEndian16(const QByteArray& b, int at)
{
    return quint16((quint8(b[at]) << 8) | quint8(b[at + 1]));
}

quint32 littleEndian(const QByteArray& b, int at, int bytes)
{
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

qint32 pidOf(const AudioProps& props)
{
    bool ok = false;
    const qint32 pid = props.value(QStringLiteral("application.process.id")).toInt(&ok);
    return ok ? pid : 0;
}

// The sound server's recording programs now, by the identity table.
QStringList micSnapshot()
{
    AudioSystem& audio = SoundServer::shared();
    const qint32 own = qint32(QCoreApplication::applicationPid());
    const QList<AudioClient> clients = audio.clients();
    QStringList ids;
    for (const SourceOutput& o : audio.sourceOutputs()) {
        if (o.corked)
            continue;
        AudioProps props = o.props;
        for (const AudioClient& client : clients)
            if (client.index == o.client)
                props.insert(client.props); // the stream's own keys win below
        props.insert(o.props);
        const qint32 pid = pidOf(props);
        if (pid == own)
            continue;
        AppIdentity::Keys keys = pid > 0 ? AppIdentity::ofProcess(pid) : AppIdentity::Keys();
        keys.streamId = props.value(QStringLiteral("application.id"));
        const QString id = AppIdentity::identifier(keys);
        if (!id.isEmpty() && !ids.contains(id))
            ids.append(id);
    }
    return ids;
}

} // namespace

VeilSensors::VeilSensors(Report report, VeilSensorServices services, QObject* parent)
    : QObject(parent)
    , m_report(std::move(report))
    , m_services(std::move(services))
{}

VeilSensors::~VeilSensors() = default;

WorkQueue& VeilSensors::queue() const
{
    return m_services.queue ? *m_services.queue : WorkQueue::main();
}

void VeilSensors::start()
{
    if (m_started)
        return;
    m_started = true;
    m_displayWatch = DisplayServer::watchOutputs([] {
        if (current)
            current->displaysChanged();
    });
    current = this;
    if (RootWatch* root = RootWatch::shared())
        connect(root, &RootWatch::stackingChanged, this, [] {
            if (current)
                current->soon(true);
        });
    Cameras& cameras = Cameras::shared();
    cameras.start();
    const auto camerasChanged = [] {
        if (current)
            current->soon(false);
    };
    connect(&cameras, &Cameras::devicesChanged, this, camerasChanged);
    connect(&cameras, &Cameras::activity, this, camerasChanged);
    m_timer = new QTimer(this);
    m_timer->setInterval(kMinute);
    m_timer->setTimerType(Qt::VeryCoarseTimer);
    connect(m_timer, &QTimer::timeout, this, [] {
        if (current)
            current->tick();
    });
    m_timer->start();
    evaluate();
}

bool VeilSensors::watcherNow() const
{
    // X11 has no signal that someone captures the screen: only a service
    // that can tell makes the watcher count.
    return m_services.screenWatcher && screenWatcherEnabled() && m_services.screenWatcher();
}

std::optional<QString> VeilSensors::scan() const
{
    return m_services.recorder ? m_services.recorder() : recorderRunning();
}

QStringList VeilSensors::micBundleIDs() const
{
    return m_services.micBundleIDs ? m_services.micBundleIDs() : micSnapshot();
}

void VeilSensors::evaluate()
{
    if (m_scanRecorders) {
        m_scanRecorders = false;
        m_recorder = scan();
    }
    m_watched = watcherNow();
    VeilReasons reasons;
    if (m_reconfiguring)
        reasons.insert(VeilReason::reconfiguring());
    const VeilReasons displays = m_services.displays ? m_services.displays() : displayReasons();
    reasons.insert(displays.begin(), displays.end());
    if (m_services.cameraRunning ? m_services.cameraRunning()
        : m_started              ? Cameras::shared().use().running
                                 : cameraRunning())
        reasons.insert(VeilReason::camera());
    if (const std::optional<QString> app = VeilSenseRules::meetingOnMic(micBundleIDs()))
        reasons.insert(VeilReason::meetingMic(*app));
    if (m_watched)
        reasons.insert(VeilReason::screenWatcher());
    if (m_recorder)
        reasons.insert(VeilReason::recorder(*m_recorder));
    if (m_report)
        m_report(reasons);
    if (m_started) {
        // camera nodes that came since: their open and close wake the sensors
        Cameras& cameras = Cameras::shared();
        for (const QString& node : cameras.devices())
            cameras.watch(node);
    }
}

void VeilSensors::soon(bool rescan)
{
    if (rescan)
        m_scanRecorders = true;
    if (m_pending)
        return;
    m_pending = true;
    m_soon = queue().after(kDebounce, this, [this] {
        m_pending = false;
        evaluate();
    });
}

void VeilSensors::tick()
{
    const VeilSenseRules::TickSeen now{.screenWatcher = watcherNow(), .recorder = scan()};
    const VeilSenseRules::TickSeen last{.screenWatcher = m_watched,
                                        .recorder = std::exchange(m_recorder, now.recorder)};
    m_scanRecorders = false;
    if (VeilSenseRules::tickEvaluates(last, now))
        evaluate();
}

void VeilSensors::displaysChanged()
{
    // X11 tells only that something changed: each notice begins a change
    // and ends it with an evaluation of its own.
    m_reconfiguring = true;
    evaluate();
    std::erase_if(m_ends, [](const WorkItem& item) { return !item.pending(); });
    m_ends.push_back(queue().after(kReconfigured, this, [this] {
        // a later notice's change is still under way until its own end
        m_reconfiguring = std::any_of(m_ends.begin(), m_ends.end(),
                                      [](const WorkItem& i) { return i.pending(); });
        evaluate();
    }));
}

bool VeilSensors::screenWatcherEnabled()
{
    return Defaults::standard().boolValue(kWatcherKey).value_or(true);
}

VeilReasons VeilSensors::displayReasons()
{
    return displayReasons(displayFacts());
}

VeilReasons VeilSensors::displayReasons(const DisplayFacts& all)
{
    const DisplayFacts facts(all.begin(), all.begin() + std::min(all.size(), kMaxOutputs));
    const auto mirrored = [&](size_t i) {
        for (size_t j = 0; j < facts.size(); ++j)
            if (j != i &&
                (facts[j].crtc == facts[i].crtc || facts[j].geometry == facts[i].geometry))
                return true;
        return false;
    };
    VeilReasons reasons;
    for (size_t i = 0; i < facts.size(); ++i) {
        const DisplayFact& f = facts[i];
        if (mirrored(i)) {
            reasons.insert(VeilReason::mirroring());
            continue;
        }
        // a virtual framebuffer has no one in front of it
        if (f.builtin || f.virtual_)
            continue;
        QString name = edidName(f.edid);
        if (name.isEmpty())
            name = f.screenName;
        if (name.isEmpty())
            name = QStringLiteral("display ") + QString::number(f.output);
        reasons.insert(VeilReason::untrustedDisplay(edidId(f.edid), name));
    }
    return reasons;
}

DisplayFacts VeilSensors::displayFacts()
{
    DisplayFacts facts;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const DisplayServer::Output& o : DisplayServer::activeOutputs()) {
        DisplayFact f{.output = o.id,
                      .crtc = o.crtc,
                      .geometry = o.geometry,
                      .edid = o.edid,
                      .builtin = DisplayServer::isBuiltinConnector(o.connector),
                      .virtual_ = o.edid.isEmpty() && o.widthMM == 0};
        for (QScreen* s : screens)
            if (s->name() == o.connector && !s->model().isEmpty())
                f.screenName = s->manufacturer().isEmpty() ? s->model()
                                                           : s->manufacturer() + u' ' + s->model();
        facts.push_back(f);
    }
    return facts;
}

QString VeilSensors::edidId(const QByteArray& edid)
{
    if (edid.size() < 16)
        return {};
    return QStringLiteral("%1-%2-%3")
        .arg(bigEndian16(edid, 8))
        .arg(littleEndian(edid, 10, 2))
        .arg(littleEndian(edid, 12, 4));
}

QString VeilSensors::edidName(const QByteArray& edid)
{
    // four 18-byte descriptors from byte 54; a display descriptor opens with
    // three zero bytes, then its tag
    for (int at = 54; at + 18 <= std::min<int>(edid.size(), 126); at += 18) {
        if (edid[at] != 0 || edid[at + 1] != 0 || edid[at + 2] != 0 || quint8(edid[at + 3]) != 0xFC)
            continue;
        QByteArray text = edid.mid(at + 5, 13);
        const int end = text.indexOf('\n');
        if (end >= 0)
            text.truncate(end);
        return QString::fromLatin1(text).trimmed();
    }
    return {};
}

QStringList VeilSensors::cameraDevices()
{
    // a one-off read leaves no watch behind
    Cameras cameras;
    cameras.start();
    return cameras.devices();
}

bool VeilSensors::cameraRunning()
{
    return Cameras::scan(QStringLiteral("/proc"), cameraDevices()).running;
}

std::optional<QString> VeilSensors::recorderRunning()
{
    QList<qint64> pids;
    if (const std::unique_ptr<WindowList> list = WindowList::createSystem(); list->available())
        for (const WindowList::Window& w : list->windows())
            if (w.ownerPID > 0 && !pids.contains(w.ownerPID))
                pids.append(w.ownerPID);
    return recorderAmong(pids, QStringLiteral("/proc"));
}

std::optional<QString> VeilSensors::recorderAmong(const QList<qint64>& windowPids,
                                                  const QString& procRoot)
{
    for (const qint64 pid : windowPids)
        if (const auto name =
                recorderApp(AppIdentity::identifier(AppIdentity::ofProcess(qint32(pid), procRoot))))
            return name;
    const QStringList entries = QDir(procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool ok = false;
        if (entry.toInt(&ok) <= 0 || !ok)
            continue;
        const QString dir = procRoot + u'/' + entry;
        // the executable's own name; comm, cut at 15 bytes, when it cannot be read
        QString name =
            QFileInfo(QFileInfo(dir + QStringLiteral("/exe")).symLinkTarget()).fileName();
        if (name.isEmpty()) {
            QFile comm(dir + QStringLiteral("/comm"));
            if (!comm.open(QIODevice::ReadOnly))
                continue;
            name = QString::fromUtf8(comm.readAll()).trimmed();
        }
        if (const auto found = recorderProcess(name))
            return found;
    }
    return std::nullopt;
}

int VeilSensors::audioProcesses()
{
    AudioSystem& audio = SoundServer::shared();
    if (!audio.reachable())
        return 0;
    QSet<qint32> pids;
    const QList<AudioClient> clients = audio.clients();
    for (const SourceOutput& o : audio.sourceOutputs()) {
        qint32 pid = pidOf(o.props);
        for (const AudioClient& client : clients)
            if (pid == 0 && client.index == o.client)
                pid = pidOf(client.props);
        if (pid > 0)
            pids.insert(pid);
    }
    for (const qint32 pid : SoundServer::playingProcesses(audio))
        pids.insert(pid);
    return int(pids.size());
}
