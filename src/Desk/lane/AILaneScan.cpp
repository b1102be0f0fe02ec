// The drop folder's scan: which entries are read, which are deleted unread,
// and how the files that were read move the sessions. Every file here comes
// from any local process: nothing is followed, nothing blocks, sizes are bounded.
#include "Desk/lane/AILane.h"
#include "Desk/lane/HookFile.h"
#include "Desk/lane/LaneRules.h"
#include "base/Fd.h"
#include "base/Log.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace {

bool digits(const QByteArray& text)
{
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A hidden file the hook command is writing: "." and its shell's pid.
bool hiddenTemporary(const QByteArray& name)
{
    return name.startsWith('.') && digits(name.mid(1));
}

// "<digits>-<digits>.json": the seconds and the pid, so names sort in time order.
std::optional<std::pair<QByteArray, QByteArray>> dropName(const QByteArray& name)
{
    if (!name.endsWith(".json"))
        return std::nullopt;
    const QByteArray stem = name.chopped(5);
    const qsizetype dash = stem.indexOf('-');
    if (dash < 0)
        return std::nullopt;
    const QByteArray seconds = stem.left(dash);
    const QByteArray pid = stem.mid(dash + 1);
    if (!digits(seconds) || !digits(pid))
        return std::nullopt;
    return std::pair{seconds, pid};
}

// Runs of digits compare by value, as the file manager sorts them.
int byValue(QByteArray a, QByteArray b)
{
    while (a.size() > 1 && a.front() == '0')
        a.remove(0, 1);
    while (b.size() > 1 && b.front() == '0')
        b.remove(0, 1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a < b ? -1 : (b < a ? 1 : 0);
}

struct Waiting
{
    QByteArray name;
    QByteArray seconds;
    QByteArray pid;
};

bool before(const Waiting& x, const Waiting& y)
{
    if (const int c = byValue(x.seconds, y.seconds))
        return c < 0;
    if (const int c = byValue(x.pid, y.pid))
        return c < 0;
    return x.name < y.name;
}

bool unlinkEntry(int dir, const QByteArray& name)
{
    if (::unlinkat(dir, name.constData(), 0) == 0)
        return true;
    return errno == EISDIR && ::unlinkat(dir, name.constData(), AT_REMOVEDIR) == 0;
}

// The file's bytes when it is a regular file of at most `limit` bytes;
// none for anything else. Never follows a link, never waits on a pipe.
std::optional<QByteArray> readBounded(int dir, const QByteArray& name, qint64 limit)
{
    const Fd fd(::openat(dir, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.fd < 0)
        return std::nullopt;
    struct stat st = {};
    if (::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > limit)
        return std::nullopt;
    QByteArray bytes;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        bytes.append(buffer, n);
        if (bytes.size() > limit) // it grew after the check
            return std::nullopt;
    }
    return bytes;
}

} // namespace

void AILane::scan()
{
    m_lastApplied = 0;
    const QByteArray path = QFile::encodeName(folder());
    const uint owner = m_seams.owner ? m_seams.owner() : uint(::geteuid());
    struct stat ls = {};
    if (::lstat(path.constData(), &ls) != 0 || !S_ISDIR(ls.st_mode) || ls.st_uid != owner) {
        logLine("[lane]", QStringLiteral("drop folder refused: not a folder of this user"));
        return;
    }
    const Fd dir(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat ds = {};
    if (dir.fd < 0 || ::fstat(dir.fd, &ds) != 0 || ds.st_dev != ls.st_dev ||
        ds.st_ino != ls.st_ino) {
        logLine("[lane]", QStringLiteral("drop folder refused: it changed while opened"));
        return;
    }
    const auto remove = [this, &dir](const QByteArray& name) {
        const bool gone = m_seams.unlink ? m_seams.unlink(dir.fd, name) : unlinkEntry(dir.fd, name);
        if (!gone)
            m_undeletable.insert(name);
        return gone;
    };

    const QDateTime now = this->now();
    std::vector<Waiting> waiting;
    {
        const int listing = ::dup(dir.fd);
        DIR* d = listing < 0 ? nullptr : ::fdopendir(listing);
        if (!d) {
            if (listing >= 0)
                ::close(listing);
            return;
        }
        std::vector<QByteArray> names;
        while (const dirent* e = ::readdir(d)) {
            const QByteArray name(e->d_name);
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(d);
        for (const QByteArray& name : names) {
            if (m_undeletable.contains(name))
                continue;
            struct stat st = {};
            if (::fstatat(dir.fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            if (hiddenTemporary(name) && S_ISREG(st.st_mode) &&
                now.toSecsSinceEpoch() - qint64(st.st_mtime) < qint64(hiddenGraceSeconds))
                continue; // the hook command is still writing it
            const auto parts = dropName(name);
            if (!S_ISREG(st.st_mode) || !parts || st.st_size > maxFileBytes) {
                remove(name); // links, pipes, folders, strays: unread
                continue;
            }
            waiting.push_back({name, parts->first, parts->second});
        }
    }
    if (waiting.empty())
        return;
    std::sort(waiting.begin(), waiting.end(), before);
    if (waiting.size() > size_t(maxFilesPerScan))
        waiting.resize(size_t(maxFilesPerScan)); // the rest wait for the next scan

    const std::optional<QString> front = this->front();
    Sessions copy = m_sessions;
    for (const Waiting& w : waiting) {
        const std::optional<QByteArray> bytes = readBounded(dir.fd, w.name, maxFileBytes);
        const std::optional<HookFile> file = bytes ? HookFile::decode(*bytes) : std::nullopt;
        if (file) {
            LaneRules::Applied applied = LaneRules::apply(*file, copy, now, front);
            copy = std::move(applied.sessions);
            ++m_lastApplied;
            if (applied.pill && onPill)
                onPill(*applied.pill);
        }
        remove(w.name);
    }
    logLine("[lane]",
            QStringLiteral("applied %1 of %2 hook files").arg(m_lastApplied).arg(waiting.size()));
    setSessions(LaneRules::prune(copy, now));
}
