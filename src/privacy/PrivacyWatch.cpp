#include "privacy/PrivacyWatch.h"

#include "base/Essentials.h"
#include "base/Format.h"
#include "pills/StageCenter.h"
#include "pills/TovoPills.h"
#include "platform/kernel/AppIdentity.h"
#include "platform/kernel/Cameras.h"
#include "platform/x11/WindowList.h"
#include "privacy/CallBar.h"
#include "privacy/CameraMirror.h"
#include "privacy/CaptureSensors.h"
#include "privacy/MicMute.h"
#include "privacy/PrivacyRules.h"
#include "privacy/VeilSensors.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

constexpr double kMicSeconds = 8;
constexpr double kCameraSeconds = 6;

QString processName(qint64 pid)
{
    const QString dir = QStringLiteral("/proc/") + QString::number(pid);
    const QString exe =
        QFileInfo(QFileInfo(dir + QStringLiteral("/exe")).symLinkTarget()).fileName();
    if (!exe.isEmpty())
        return exe;
    QFile comm(dir + QStringLiteral("/comm"));
    return comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll()).trimmed() : QString();
}

std::optional<QString> frontApp()
{
    const std::unique_ptr<WindowList> list = WindowList::createSystem();
    const std::optional<qint64> pid = list->available() ? list->frontPID() : std::nullopt;
    if (!pid || *pid <= 0)
        return std::nullopt;
    const AppIdentity::Keys keys = AppIdentity::ofProcess(qint32(*pid));
    if (const std::optional<QString> name =
            PrivacyRules::appName(AppIdentity::identifier(keys), std::nullopt))
        return name;
    return keys.exe.isEmpty() ? std::nullopt : std::optional(keys.exe);
}

std::optional<QString> cameraHolder()
{
    for (const qint32 pid : Cameras::shared().use().pids)
        if (const QString name = processName(pid); !name.isEmpty())
            return name;
    return std::nullopt;
}

PrivacyWatchServices systemServices()
{
    CaptureSensors& sensors = CaptureSensors::shared();
    MicMute& mute = MicMute::shared();
    return {
        .micUsers = [&sensors] { return sensors.micUsers(); },
        .inputsInUse = [&sensors] { return sensors.inputsInUse(); },
        .cameraOn = [&sensors] { return sensors.cameraOn(); },
        .muteHeld = [&mute] { return !mute.records().isEmpty(); },
        .muted =
            [&mute] {
                return !mute.records().isEmpty() &&
                       mute.verdict().kind == PrivacyRules::Verdict::Kind::muted;
            },
        .muteChanged = [&mute] { mute.sensorsChanged(); },
        .callsOn = [] { return Essentials::flag(QStringLiteral("calls.on")); },
        .callBar = [](const QList<MicUser>& users) { CallBar::shared().update(users); },
        .offer = [](const NotePill& pill,
                    double seconds) { TovoPills::shared().offer(PillContent{pill}, seconds); },
        .withdraw = [](const QString& id) { TovoPills::shared().withdraw(id); },
        .mirrorRunning = [] { return CameraMirror::shared().running(); },
        .mirrorStop = [](const QString& reason) { CameraMirror::shared().stop(reason); },
        .frontmost = frontApp,
        .cameraHolder = cameraHolder,
        .veilSoon =
            [] {
                if (VeilSensors::current)
                    VeilSensors::current->soon(false);
            },
        .stageRefresh = [] { StageCenter::shared().refresh(); },
    };
}

} // namespace

PrivacyWatch& PrivacyWatch::shared()
{
    static PrivacyWatch watch(systemServices());
    return watch;
}

PrivacyWatch::PrivacyWatch(PrivacyWatchServices services)
    : m_services(std::move(services))
{}

void PrivacyWatch::start()
{
    CaptureSensors::shared().onChange = [] { PrivacyWatch::shared().changed(); };
    StageCenter::shared().register_(QStringLiteral("privacy"),
                                    [] { return PrivacyWatch::shared().items(); });
    StageCenter::shared().refresh();
    // the sound server answers later than the start: a mute left by an
    // earlier run is judged against the first read, not against no users
    CaptureSensors::shared().onFirstRead = [] { MicMute::shared().restore(); };
    CaptureSensors::shared().start();
}

QStringList PrivacyWatch::apps() const
{
    QStringList names;
    for (const MicUser& user : m_services.micUsers())
        names.append(user.name);
    return names;
}

void PrivacyWatch::changed()
{
    const auto call = [](const auto& hook, auto&&... args) {
        if (hook)
            hook(args...);
    };
    call(m_services.veilSoon);
    call(m_services.muteChanged);
    const QList<MicUser> users = m_services.micUsers();
    call(m_services.callBar, m_services.callsOn() ? users : QList<MicUser>());
    call(onCallState, !users.isEmpty());

    const QStringList names = apps();
    bool fresh = false;
    for (const QString& name : names)
        fresh = fresh || !m_shownApps.contains(name);
    if (fresh && !m_services.muteHeld())
        m_services.offer(wingPill(names), kMicSeconds);
    if (names.isEmpty() && !m_shownApps.isEmpty())
        call(m_services.withdraw, QStringLiteral("mic.on")); // nobody records any more
    m_shownApps = QSet<QString>(names.begin(), names.end());

    if (m_services.mirrorRunning() && !users.isEmpty())
        call(m_services.mirrorStop, QStringLiteral("a call started"));

    const bool cameraOn = m_services.cameraOn();
    if (cameraOn && !m_camera && !m_services.mirrorRunning()) {
        const std::optional<QString> holder = m_services.cameraHolder();
        // Linux cannot tell which program films; the name is a guess unless
        // the program holding the node can be seen
        const QString line = holder ? QStringLiteral("Held by ") + *holder
                                    : QStringLiteral("A guess — the system doesn't say which app");
        m_services.offer({.id = QStringLiteral("camera"),
                          .title = PrivacyRules::cameraLine(names, m_services.frontmost()),
                          .line = line,
                          .symbol = QStringLiteral("video.fill"),
                          .action = NotePill::Action::of(NotePill::Action::Kind::none),
                          .rank = 2,
                          .keepText = true},
                         kCameraSeconds);
    }
    m_camera = cameraOn;
    call(m_services.stageRefresh);
}

NotePill PrivacyWatch::wingPill(const QStringList& apps) const
{
    const QList<InputInfo> inputs = m_services.inputsInUse();
    QStringList devices;
    for (const InputInfo& input : inputs)
        devices.append(PrivacyRules::device(input.name, input.transport));
    const QString device = devices.isEmpty() ? QStringLiteral("Mic") : devices.join(" + ");
    NotePill pill{.id = QStringLiteral("mic.on"),
                  .title = QStringLiteral("Mic on · ") + PrivacyRules::wing(apps, device),
                  .line = QStringLiteral("tap to mute"),
                  .symbol = QStringLiteral("mic.fill"),
                  .action = NotePill::Action::of(NotePill::Action::Kind::micMute),
                  .rank = 2,
                  .keepText = true};
    for (const InputInfo& input : inputs) {
        if (PrivacyRules::lowQuality(input.transport, input.rate)) {
            pill.line = Format::str("low quality (%.0f kHz) · tap to mute", input.rate / 1000);
            pill.tint = NotePill::Tint::amber;
            break;
        }
    }
    return pill;
}

QList<StageItem> PrivacyWatch::items() const
{
    QList<StageItem> out;
    const QStringList names = apps();
    if (m_services.muted()) {
        out.append({.id = QStringLiteral("mic.mute"),
                    .cls = StageClass::critical,
                    .title = QStringLiteral("Muted"),
                    .line = QStringLiteral("tap to unmute"),
                    .symbol = QStringLiteral("mic.slash.fill"),
                    .tint = NotePill::Tint::red,
                    .action = NotePill::Action::of(NotePill::Action::Kind::micUnmute)});
    } else if (!names.isEmpty()) {
        const NotePill pill = wingPill(names);
        out.append({.id = QStringLiteral("mic"),
                    .cls = StageClass::personal,
                    .title = pill.title,
                    .line = pill.line,
                    .symbol = pill.symbol,
                    .tint = pill.tint,
                    .action = pill.action});
    }
    if (m_services.cameraOn()) {
        const bool mirror = m_services.mirrorRunning();
        const QString title = mirror ? QStringLiteral("Camera on · Ombry mirror")
                              : names.isEmpty()
                                  ? QStringLiteral("Camera on")
                                  : QStringLiteral("Camera on · likely ") + names.first();
        out.append({.id = QStringLiteral("cam"),
                    .cls = StageClass::personal,
                    .title = title,
                    .line = mirror ? QStringLiteral("click the mirror to turn it off") : QString(),
                    .symbol = QStringLiteral("video.fill"),
                    .action = NotePill::Action::of(NotePill::Action::Kind::none)});
    }
    return out;
}
