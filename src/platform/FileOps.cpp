#include "platform/FileOps.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace FileOps {
namespace {

std::mutex g_callLock;
RenameCall g_call; // guarded by g_callLock

int systemRename(const char* from, const char* to)
{
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

RenameCall renameCall()
{
    const std::lock_guard guard(g_callLock);
    return g_call ? g_call : RenameCall(systemRename);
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

int zipError(zip_t* archive)
{
    const int sys = zip_error_code_system(zip_get_error(archive));
    return sys > 0 ? sys : EIO;
}

// The entry's mode in the upper half of the external attributes, as unzip reads it.
bool setMode(zip_t* archive, zip_int64_t index, mode_t mode)
{
    return zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                            zip_uint32_t(mode) << 16) == 0;
}

int addEntry(zip_t* archive, const std::filesystem::path& path, const std::string& name)
{
    struct stat st
    {
    };
    if (::lstat(path.c_str(), &st) != 0)
        return errno;
    zip_int64_t index = -1;
    if (S_ISLNK(st.st_mode)) {
        std::error_code ec;
        const std::string target = std::filesystem::read_symlink(path, ec).string();
        if (ec)
            return ec.value();
        // the link's target is the entry's content; the archive frees the copy
        char* copy = static_cast<char*>(std::malloc(target.size() + 1));
        if (!copy)
            return ENOMEM;
        std::copy(target.begin(), target.end(), copy);
        zip_source_t* source = zip_source_buffer(archive, copy, target.size(), 1);
        if (!source) {
            std::free(copy);
            return zipError(archive);
        }
        index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return zipError(archive);
        }
    } else if (S_ISDIR(st.st_mode)) {
        index = zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8);
        if (index < 0)
            return zipError(archive);
    } else if (S_ISREG(st.st_mode)) {
        zip_source_t* source = zip_source_file(archive, path.c_str(), 0, -1);
        if (!source)
            return zipError(archive);
        index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return zipError(archive);
        }
    } else {
        return 0; // sockets, pipes and devices have no content to keep
    }
    return setMode(archive, index, st.st_mode) ? 0 : zipError(archive);
}

int addTree(zip_t* archive, const std::filesystem::path& item)
{
    const std::string top = item.filename().string();
    if (int error = addEntry(archive, item, top))
        return error;
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(item, ec)))
        return 0;
    // the default options never follow a link to a folder
    std::filesystem::recursive_directory_iterator it(item, ec), end;
    if (ec)
        return ec.value();
    for (; it != end; it.increment(ec)) {
        if (ec)
            return ec.value();
        const std::filesystem::path relative = it->path().lexically_relative(item);
        if (int error = addEntry(archive, it->path(), top + '/' + relative.generic_string()))
            return error;
    }
    return ec ? ec.value() : 0;
}

} // namespace

int moveNoReplace(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (renameCall()(source.constData(), target.constData()) == 0)
        return 0;
    const int error = errno;
    if (error != EINVAL)
        return error;
    return linkMove(source, target);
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
    int openError = 0;
    zip_t* archive =
        zip_open(QFile::encodeName(output).constData(), ZIP_CREATE | ZIP_TRUNCATE, &openError);
    if (!archive)
        return EIO;
    const std::filesystem::path path(QFile::encodeName(QDir::cleanPath(item)).toStdString());
    if (int error = addTree(archive, path)) {
        zip_discard(archive);
        return error;
    }
    if (zip_close(archive) != 0) {
        const int error = zipError(archive);
        zip_discard(archive);
        return error;
    }
    return 0;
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
    const std::lock_guard guard(g_callLock);
    g_call = std::move(call);
}

} // namespace FileOps
