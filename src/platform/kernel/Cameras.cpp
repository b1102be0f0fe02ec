#include "platform/kernel/Cameras.h"

#include "platform/kernel/QuietNotifier.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSet>

#include <dirent.h>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

constexpr quint32 kNodeEvents = IN_OPEN | IN_CLOSE;
// a node appears and goes; udev gives access to a new one a moment after
constexpr quint32 kDevEvents = IN_CREATE | IN_DELETE | IN_ATTRIB;

bool isVideoName(const QString& name)
{
    return name.startsWith(QLatin1String("video"));
}

std::optional<bool> askDevice(int fd)
{
    v4l2_capability cap{};
    if (ioctl(fd, VIDIOC_QUERYCAP, &cap) < 0)
        return (errno == ENOTTY || errno == EINVAL) ? std::optional(false) : std::nullopt;
    const quint32 caps =
        (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    return (caps & V4L2_CAP_VIDEO_CAPTURE) != 0;
}

bool numeric(const char* name)
{
    if (!*name)
        return false;
    for (const char* p = name; *p; ++p)
        if (*p < '0' || *p > '9')
            return false;
    return true;
}

// Whether one of the process's descriptors links to a wanted path.
bool holds(int procFd, const char* pid, const QSet<QByteArray>& wanted)
{
    const QByteArray fdDir = QByteArray(pid) + "/fd";
    const int dirFd = openat(procFd, fdDir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return false; // another user's, or gone
    DIR* dir = fdopendir(dirFd);
    if (!dir) {
        close(dirFd);
        return false;
    }
    bool found = false;
    char target[4096];
    while (const dirent* e = readdir(dir)) {
        if (!numeric(e->d_name))
            continue;
        const ssize_t n = readlinkat(dirFd, e->d_name, target, sizeof target);
        if (n > 0 && wanted.contains(QByteArray(target, int(n)))) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

} // namespace

Cameras& Cameras::shared()
{
    static QPointer<Cameras> instance;
    if (!instance)
        instance = new Cameras({}, QCoreApplication::instance());
    return *instance;
}

Cameras::Cameras(Options options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
{
    const QString canonical = QFileInfo(m_options.devDir).canonicalFilePath();
    if (!canonical.isEmpty())
        m_options.devDir = canonical;
}

Cameras::~Cameras()
{
    delete m_notifier; // before its descriptor closes
    if (m_fd >= 0)
        close(m_fd);
}

void Cameras::start()
{
    if (m_fd >= 0)
        return;
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd >= 0) {
        // watched before the listing, so that no node slips in between
        m_devWd = inotify_add_watch(m_fd, QFile::encodeName(m_options.devDir).constData(),
                                    kDevEvents | IN_ONLYDIR);
        m_notifier = new QuietNotifier(m_fd, this);
        connect(m_notifier, &QuietNotifier::activated, this, &Cameras::readEvents);
    }
    const QStringList names = QDir(m_options.devDir).entryList(QDir::System | QDir::Files);
    for (const QString& name : names)
        if (isVideoName(name))
            learn(name);
}

QStringList Cameras::devices() const
{
    QStringList nodes;
    for (const auto& [node, capture] : m_capture)
        if (capture)
            nodes.append(node);
    return nodes;
}

QStringList Cameras::unread() const
{
    QStringList nodes;
    const QStringList names = QDir(m_options.devDir).entryList(QDir::System | QDir::Files);
    for (const QString& name : names) {
        const QString path = m_options.devDir + u'/' + name;
        if (isVideoName(name) && !m_capture.count(path))
            nodes.append(path);
    }
    return nodes;
}

void Cameras::watch(const QString& node)
{
    if (m_fd < 0 || m_watches.key(node, -1) >= 0)
        return;
    const int wd = inotify_add_watch(m_fd, QFile::encodeName(node).constData(), kNodeEvents);
    if (wd >= 0)
        m_watches.insert(wd, node);
}

void Cameras::unwatch(const QString& node)
{
    const int wd = m_watches.key(node, -1);
    if (wd < 0)
        return;
    m_watches.remove(wd);
    inotify_rm_watch(m_fd, wd);
}

Cameras::Use Cameras::scan(const QString& procRoot, const QStringList& nodes)
{
    Use use;
    if (nodes.isEmpty())
        return use;
    QSet<QByteArray> wanted;
    for (const QString& node : nodes)
        wanted.insert(QFile::encodeName(node));
    const int procFd =
        open(QFile::encodeName(procRoot).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (procFd < 0)
        return use;
    DIR* proc = fdopendir(procFd);
    if (!proc) {
        close(procFd);
        return use;
    }
    while (const dirent* e = readdir(proc)) {
        if (numeric(e->d_name) && holds(procFd, e->d_name, wanted))
            use.pids.append(qint32(atoi(e->d_name)));
    }
    closedir(proc);
    std::sort(use.pids.begin(), use.pids.end());
    use.running = !use.pids.isEmpty();
    return use;
}

void Cameras::readEvents()
{
    alignas(inotify_event) char buffer[4096];
    bool nodesChanged = false;
    for (;;) {
        const ssize_t n = read(m_fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + e->len);
            if (e->wd == m_devWd) {
                const QString name = e->len ? QFile::decodeName(e->name) : QString();
                if (!isVideoName(name))
                    continue;
                const QString path = m_options.devDir + u'/' + name;
                const bool before = m_capture.count(path) && m_capture.at(path);
                if (e->mask & IN_DELETE)
                    m_capture.erase(path);
                else if (!m_capture.count(path))
                    learn(name); // a node already known is never opened again here
                const bool after = m_capture.count(path) && m_capture.at(path);
                nodesChanged = nodesChanged || before != after;
            } else if (e->mask & IN_IGNORED) {
                m_watches.remove(e->wd); // the node went
            } else if ((e->mask & kNodeEvents) && m_watches.contains(e->wd)) {
                emit activity();
            }
        }
    }
    if (nodesChanged)
        emit devicesChanged();
}

// Asks a node that is not watched yet: the query's own open and close never
// reach a watch of ours.
void Cameras::learn(const QString& name)
{
    const QString path = m_options.devDir + u'/' + name;
    if (const std::optional<bool> answer = capture(path))
        m_capture[path] = *answer;
}

std::optional<bool> Cameras::capture(const QString& path) const
{
    const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return (errno == EACCES || errno == EPERM) ? fromUdev(path) : std::nullopt;
    const std::optional<bool> answer = m_options.query ? m_options.query(fd) : askDevice(fd);
    close(fd);
    return answer;
}

// udev's record of the node, which opens nothing: "E:ID_V4L_CAPABILITIES=:capture:".
std::optional<bool> Cameras::fromUdev(const QString& path) const
{
    struct stat st;
    if (stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISCHR(st.st_mode))
        return std::nullopt;
    QFile record(m_options.udevData +
                 QStringLiteral("/c%1:%2").arg(major(st.st_rdev)).arg(minor(st.st_rdev)));
    if (!record.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray key = "E:ID_V4L_CAPABILITIES=";
    for (const QByteArray& line : record.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).contains(":capture:");
    return std::nullopt;
}
