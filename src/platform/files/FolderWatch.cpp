#include "platform/files/FolderWatch.h"

#include "base/Log.h"
#include "platform/kernel/QuietNotifier.h"

#include <QFile>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// an edit in place ends with IN_CLOSE_WRITE; a rename into place with IN_MOVED_TO
constexpr quint32 kEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE |
                            IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

} // namespace

FolderWatch::FolderWatch(QObject* parent)
    : QObject(parent)
    , m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (m_fd < 0) {
        Log::line("[watch]", QStringLiteral("no folder watch: %1")
                                 .arg(QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }
    m_notifier = new QuietNotifier(m_fd, this);
    connect(m_notifier, &QuietNotifier::activated, this, &FolderWatch::readEvents);
}

FolderWatch::~FolderWatch()
{
    delete m_notifier; // before its descriptor closes
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FolderWatch::add(const QString& path)
{
    if (m_fd < 0)
        return false;
    if (m_byPath.contains(path))
        return true;
    const int wd = inotify_add_watch(m_fd, QFile::encodeName(path).constData(), kEvents);
    if (wd < 0) {
        Log::line("[watch]", QStringLiteral("%1 cannot be watched: %2")
                                 .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    // a folder reached again by another path keeps its first one
    if (!m_byWatch.contains(wd)) {
        m_byWatch.insert(wd, path);
        m_byPath.insert(path, wd);
    }
    return true;
}

void FolderWatch::remove(const QString& path)
{
    const auto at = m_byPath.constFind(path);
    if (at == m_byPath.constEnd())
        return;
    const int wd = *at;
    inotify_rm_watch(m_fd, wd);
    forget(wd);
}

void FolderWatch::forget(int wd)
{
    m_byPath.remove(m_byWatch.take(wd));
}

void FolderWatch::readEvents()
{
    QStringList paths;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event)) + e->len;
            if (e->mask & IN_Q_OVERFLOW) {
                // events were lost: anything in any folder may have changed
                paths += m_byPath.keys();
                continue;
            }
            const QString folder = m_byWatch.value(e->wd);
            if (folder.isEmpty())
                continue;
            if (e->mask & IN_IGNORED) {
                forget(e->wd);
                continue;
            }
            if (e->mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
                // a folder moved away no longer answers to its path: the next add watches anew
                if (e->mask & IN_MOVE_SELF) {
                    inotify_rm_watch(m_fd, e->wd);
                    forget(e->wd);
                }
                paths << folder;
                continue;
            }
            paths << (e->len ? folder + u'/' + QFile::decodeName(e->name) : folder);
        }
    }
    if (paths.isEmpty())
        return;
    paths.removeDuplicates();
    emit changed(paths);
}
