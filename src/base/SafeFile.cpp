#include "base/SafeFile.h"

#include "base/Fd.h"

#include <QFile>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace SafeFile {

namespace {

constexpr qint64 kReserveAtMost = 64 * 1024 * 1024; // a file's size is a hint, never a promise

QString reason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

Read refused(const QString& why)
{
    return {.kind = Read::Kind::refused, .error = why};
}

QString tooLarge(qint64 maxBytes)
{
    return QStringLiteral("larger than %1 MB").arg(maxBytes / (1024 * 1024));
}

} // namespace

Status statusOf(const struct stat& st)
{
    return {.size = qint64(st.st_size),
            .inode = quint64(st.st_ino),
            .modified = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

Read read(const QString& path, const ReadRules& rules)
{
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (rules.followLinks ? 0 : O_NOFOLLOW);
    const Fd file(::open(QFile::encodeName(path).constData(), flags));
    if (file.fd < 0) {
        // a folder that cannot be searched hides whether the file is there
        const bool absent = errno == ENOENT || errno == ENOTDIR;
        return {.kind = absent ? Read::Kind::absent : Read::Kind::refused, .error = reason()};
    }
    struct stat own = {};
    if (::fstat(file.fd, &own) != 0)
        return refused(reason());
    if (!S_ISREG(own.st_mode))
        return refused(QStringLiteral("not a regular file"));
    if (rules.maxBytes > 0 && own.st_size > rules.maxBytes)
        return refused(tooLarge(rules.maxBytes));
    QByteArray bytes;
    bytes.reserve(qsizetype(std::min<qint64>(own.st_size, kReserveAtMost)) + 1);
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(file.fd, chunk, sizeof chunk);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return refused(reason());
        }
        bytes.append(chunk, n);
        // the file may grow while it is read
        if (rules.maxBytes > 0 && bytes.size() > rules.maxBytes)
            return refused(tooLarge(rules.maxBytes));
    }
    return {.kind = Read::Kind::read, .bytes = std::move(bytes), .status = statusOf(own)};
}

std::optional<QString> write(const QString& path, const QByteArray& bytes,
                             std::optional<QFileDevice::Permissions> permissions)
{
    QSaveFile file(path);
    // Unbuffered: Qt 6.4's commit() renames the file over the old one even
    // when the flush of a buffered tail failed, as it does on a full disk
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    const auto cancel = [&file] {
        const QString why = file.errorString();
        // the temporary file goes with the QSaveFile; the old one is untouched
        file.cancelWriting();
        return why;
    };
    if (permissions && !file.setPermissions(*permissions))
        return cancel();
    for (qsizetype done = 0; done < bytes.size();) {
        // a short write sets no error, and commit() would place the short
        // file: the next write gives the system's reason
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            return cancel();
        done += qsizetype(n);
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace SafeFile
