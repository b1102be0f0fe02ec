#include "platform/modules/ModuleEntry.h"
#include "platform/modules/ZipApi.h"
#include "platform/modules/zip/ZipUnpack.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace ZipModule {
namespace {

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

int write(const QString& item, const QString& output)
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

struct Zip final : ZipApi
{
    int zip(const QString& item, const QString& output) override { return write(item, output); }
    int unpack(int archiveFd, const QString& into, const QString& top) override
    {
        return ZipModule::unpack(archiveFd, into, top);
    }
};

Zip instance;

} // namespace
} // namespace ZipModule

OMBRY_MODULE_ENTRY(zip, ZipApi, ZipModule::instance)
