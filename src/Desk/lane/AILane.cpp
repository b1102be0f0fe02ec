// The lane's model: its observed state, its start and stop, the front
// application's marks and the missions. The drop folder's scan is in
// AILaneScan.cpp.
#include "Desk/lane/AILane.h"

#include "Desk/lane/LaneRules.h"
#include "Desk/lane/MissionRules.h"
#include "base/Guarded.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "platform/files/FolderWatch.h"
#include "platform/x11/FrontApp.h"
#include "platform/x11/WindowList.h"
#include "settings/ModeRules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPromise>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kMissionsFeature = QStringLiteral("missions");

LanePill missionPill(const LaneMissionsDTO::Recent& mission)
{
    if (mission.status == QStringLiteral("echouee"))
        return LanePill{.title = QStringLiteral("TOVO mission failed"),
                        .line = QStringLiteral("See what went wrong on the AI page"),
                        .symbol = QStringLiteral("exclamationmark.triangle.fill"),
                        .term = std::nullopt,
                        .link = QStringLiteral("#inbox")};
    return LanePill{.title = QStringLiteral("TOVO finished a mission"),
                    .line = QStringLiteral("Ready → open the AI page"),
                    .symbol = QStringLiteral("sparkles"),
                    .term = std::nullopt,
                    .link = QStringLiteral("#inbox")};
}

} // namespace

AILane& AILane::shared()
{
    static QPointer<AILane> instance;
    if (!instance)
        instance = new AILane(QCoreApplication::instance());
    return *instance;
}

AILane::AILane(QObject* parent)
    : AILane(Seams{}, parent)
{}

AILane::AILane(Seams seams, QObject* parent)
    : QObject(parent)
    , m_seams(std::move(seams))
    , m_windows(m_seams.windows)
{}

AILane::~AILane() = default;

void AILane::setSessions(const Sessions& sessions)
{
    if (m_sessions == sessions)
        return;
    m_sessions = sessions;
    emit sessionsChanged();
}

void AILane::setMissions(const std::optional<LaneMissionsDTO>& missions)
{
    // every successful read is stored anew, so the window redraws its clock
    m_missions = missions;
    emit missionsChanged();
}

void AILane::setMissionNote(const std::optional<QString>& note)
{
    if (m_missionNote == note)
        return;
    m_missionNote = note;
    emit missionNoteChanged();
}

QString AILane::dropFolder()
{
    return QDir(Paths::cacheDir()).filePath(QStringLiteral("claude"));
}

QString AILane::folder() const
{
    return m_seams.folder.isEmpty() ? dropFolder() : m_seams.folder;
}

QDateTime AILane::now() const
{
    return m_seams.now ? m_seams.now() : QDateTime::currentDateTimeUtc();
}

std::optional<QString> AILane::front() const
{
    return m_seams.front ? m_seams.front() : FrontApp::current();
}

void AILane::start()
{
    if (m_watcher)
        return;
    if (OmbryModes::current() == OmbryMode::simple &&
        ModeRules::fullOnly().count(ModeRules::Extra::claudeLane))
        return;
    const QString path = folder();
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        logLine("[lane]", QStringLiteral("cannot make the drop folder"));
        return;
    }
    // a link put there is refused, never followed
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        logLine("[lane]", QStringLiteral("the drop folder cannot be opened; the lane stays off"));
        return;
    }
    struct stat st = {};
    const uint owner = m_seams.owner ? m_seams.owner() : uint(::geteuid());
    const bool ours = ::fstat(fd, &st) == 0 && st.st_uid == owner && ::fchmod(fd, 0700) == 0;
    ::close(fd);
    if (!ours) {
        logLine("[lane]", QStringLiteral("the drop folder is not this user's; the lane stays off"));
        return;
    }
    auto watcher = std::make_unique<FolderWatch>();
    if (!watcher->add(path)) {
        logLine("[lane]", QStringLiteral("the drop folder cannot be watched; the lane stays off"));
        return;
    }
    connect(watcher.get(), &FolderWatch::changed, this, [this] { scan(); });
    m_watcher = std::move(watcher);

    if (!m_windows)
        m_windows = WindowList::createSystem();
    m_frontConnection =
        connect(m_windows.get(), &WindowList::changed, this, [this] { frontChanged(); });
    logLine("[lane]", QStringLiteral("watching the drop folder"));
    armPrune();
    scan();
}

void AILane::stop()
{
    m_watcher.reset();
    disconnect(m_frontConnection);
    m_pruneItem.cancel();
}

void AILane::frontChanged()
{
    setSessions(LaneRules::seen(m_sessions, front()));
}

void AILane::armPrune()
{
    m_pruneItem.cancel();
    m_pruneItem = WorkQueue::main().after(pruneSeconds, this, [this] {
        prune();
        armPrune();
    });
}

void AILane::prune()
{
    setSessions(LaneRules::prune(m_sessions, now()));
}

QFuture<void> AILane::pollMissions(const QString& token)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    if (!hooks.featureList().contains(kMissionsFeature)) {
        setMissionNote(QStringLiteral("The AI assistant is not connected to this server"));
        promise->finish();
        return future;
    }
    if (!hooks.fetchMissions) {
        promise->finish();
        return future;
    }
    // the future ends even when the lane is gone by the answer
    hooks.fetchMissions(token, [read = guarded(this, &AILane::missionsRead),
                                promise](const LaneHooks::Missions& answer) {
        read(answer);
        promise->finish();
    });
    return future;
}

void AILane::missionsRead(const LaneHooks::Missions& answer)
{
    if (const auto* sentence = std::get_if<QString>(&answer)) {
        setMissionNote(*sentence);
        return;
    }
    const LaneMissionsDTO& missions = std::get<LaneMissionsDTO>(answer);
    setMissions(missions);
    setMissionNote(std::nullopt);
    for (const LaneMissionsDTO::Recent& mission :
         MissionRules::arrivals(m_seenMissions, missions.recent))
        if (onPill)
            onPill(missionPill(mission));
    // only ended missions are known: one first seen running still drops when it ends
    QSet<QString> seen = m_seenMissions.value_or(QSet<QString>());
    for (const LaneMissionsDTO::Recent& mission : missions.recent)
        if (MissionRules::ended(mission))
            seen.insert(mission.id);
    m_seenMissions = seen;
}

void AILane::windowOpened()
{
    scan();
    prune();
    windowClosed();
    m_windowLoop = new QTimer(this);
    m_windowLoop->setInterval(int(windowPollSeconds * 1000));
    const auto tick = [this] {
        if (const std::optional<QString> token = hooks.token())
            pollMissions(*token);
    };
    connect(m_windowLoop, &QTimer::timeout, this, tick);
    m_windowLoop->start();
    tick();
}

void AILane::windowClosed()
{
    if (!m_windowLoop)
        return;
    m_windowLoop->stop();
    m_windowLoop->deleteLater();
    m_windowLoop = nullptr;
}

bool AILane::windowLoopRunning() const
{
    return m_windowLoop && m_windowLoop->isActive();
}
