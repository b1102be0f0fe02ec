#include "platform/files/FileOps.h"

#include "platform/modules/ModuleLoader.h"
#include "platform/modules/ZipApi.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace FileOps {
namespace {

std::mutex g_callLock;
RenameCall g_noReplace; // guarded by g_callLock; empty: the system call
RenameCall g_exchange;  // guarded by g_callLock; empty: the system call

// renameat2 with `flags`, or the call a test keeps in `seam` in its place: 0, or the errno.
int rename2(const RenameCall& seam, const QByteArray& from, const QByteArray& to, unsigned flags)
{
    RenameCall call;
    {
        const std::lock_guard guard(g_callLock);
        call = seam;
    }
    const int done = call
                         ? call(from.constData(), to.constData())
                         : ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), flags);
    return done == 0 ? 0 : errno;
}

void setSeam(RenameCall& seam, RenameCall call)
{
    const std::lock_guard guard(g_callLock);
    seam = std::move(call);
}

// A regular file moves by a new link (which fails with EEXIST when taken) and
// the old link's removal.
int linkMove(const QByteArray& from, const QByteArray& to)
{
    struct stat st
    {
    };
    if (::lstat(from.constData(), &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode))
        return EINVAL;
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    if (::unlink(from.constData()) != 0) {
        const int error = errno;
        ::unlink(to.constData()); // the source stays where it was
        return error;
    }
    return 0;
}

// The archive library's module, loaded on the first zip or unpack.
ZipApi* zipApi()
{
    return loadModule<ZipApi>("zip");
}

} // namespace

int moveNoReplace(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    const int error = rename2(g_noReplace, source, target, RENAME_NOREPLACE);
    if (error != EINVAL)
        return error;
    return linkMove(source, target);
}

int exchange(const QString& a, const QString& b)
{
    return rename2(g_exchange, QFile::encodeName(a), QFile::encodeName(b), RENAME_EXCHANGE);
}

Placed placeNoReplace(const QString& from, const std::function<QString(int)>& candidate)
{
    for (int n = 1;; ++n) {
        const QString to = candidate(n);
        const int error = moveNoReplace(from, to);
        if (error == 0)
            return {to, 0};
        if (error != EEXIST)
            return {{}, error};
    }
}

int zip(const QString& item, const QString& output)
{
    ZipApi* api = zipApi();
    return api ? api->zip(item, output) : ENOPKG;
}

int unpackZip(int archiveFd, const QString& into, const QString& top)
{
    ZipApi* api = zipApi();
    return api ? api->unpack(archiveFd, into, top) : ENOPKG;
}

QString makeTempDir(const QString& prefix, const QString& parent)
{
    const QString folder = parent.isEmpty() ? QDir::tempPath() : parent;
    QByteArray pattern = QFile::encodeName(folder + u'/' + prefix) + "XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return {};
    return QFile::decodeName(pattern);
}

void setRenameCall(RenameCall call)
{
    setSeam(g_noReplace, std::move(call));
}

void setExchangeCall(RenameCall call)
{
    setSeam(g_exchange, std::move(call));
}

} // namespace FileOps
