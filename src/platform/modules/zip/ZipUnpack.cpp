#include "platform/modules/zip/ZipUnpack.h"

#include "base/Fd.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ZipModule {
namespace {

struct Entry
{
    zip_uint64_t index = 0;
    std::vector<std::string> parts; // the name's components, the top folder first
    bool folder = false;
    bool executable = false;
};

std::vector<std::string> split(const std::string& name)
{
    std::vector<std::string> parts;
    std::string::size_type from = 0;
    for (;;) {
        const auto at = name.find('/', from);
        parts.push_back(name.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            return parts;
        from = at + 1;
    }
}

// The entry at `index` when its name and kind are acceptable.
std::optional<Entry> entry(zip_t* archive, zip_uint64_t index, const std::string& top)
{
    const char* raw = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
    if (!raw)
        return std::nullopt;
    std::string name(raw);
    if (name.empty() || name.find('\\') != std::string::npos)
        return std::nullopt;
    const bool slash = name.back() == '/';
    if (slash)
        name.pop_back();

    Entry e;
    e.index = index;
    e.folder = slash;
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0)
        return std::nullopt;
    const mode_t mode = opsys == ZIP_OPSYS_UNIX ? mode_t(attributes >> 16) : 0;
    if ((mode & S_IFMT) != 0) {
        if (S_ISDIR(mode))
            e.folder = true;
        else if (S_ISREG(mode) && !slash)
            e.folder = false;
        else
            return std::nullopt; // a link, device, fifo or socket
    }
    e.executable = (mode & 0111) != 0;

    e.parts = split(name);
    for (const std::string& part : e.parts) {
        if (part.empty() || part == "." || part == "..")
            return std::nullopt;
    }
    // under the top folder; the top folder itself only as a folder
    if (e.parts.front() != top || (e.parts.size() == 1 && !e.folder))
        return std::nullopt;
    return e;
}

class Unpacker
{
public:
    Unpacker(zip_t* archive, int root)
        : m_archive(archive)
        , m_root(root)
    {}

    int write(const Entry& e)
    {
        const std::size_t parents = e.folder ? e.parts.size() : e.parts.size() - 1;
        Fd dir(::dup(m_root));
        if (dir.fd < 0)
            return errno;
        std::string path;
        for (std::size_t i = 0; i < parents; ++i) {
            path += '/' + e.parts[i];
            if (int error = folder(dir.fd, e.parts[i], path))
                return error;
            const int next = ::openat(dir.fd, e.parts[i].c_str(),
                                      O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (next < 0)
                return errno == ENOTDIR || errno == ELOOP ? EINVAL : errno;
            ::close(dir.fd);
            dir.fd = next;
        }
        return e.folder ? 0 : file(dir.fd, e);
    }

private:
    // Makes the folder unless this unpack already made it.
    int folder(int parent, const std::string& name, const std::string& path)
    {
        if (m_made.count(path))
            return 0;
        if (::mkdirat(parent, name.c_str(), 0755) != 0)
            return errno == EEXIST ? EINVAL : errno;
        m_made.insert(path);
        return ::fchmodat(parent, name.c_str(), 0755, 0) == 0 ? 0 : errno;
    }

    int file(int parent, const Entry& e)
    {
        const mode_t mode = e.executable ? 0755 : 0644;
        Fd out(::openat(parent, e.parts.back().c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (out.fd < 0)
            return errno == EEXIST ? EINVAL : errno;
        if (::fchmod(out.fd, mode) != 0)
            return errno;
        zip_file_t* in = zip_fopen_index(m_archive, e.index, 0);
        if (!in)
            return EIO;
        const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> closer(in, &zip_fclose);
        char chunk[64 * 1024];
        for (;;) {
            const zip_int64_t got = zip_fread(in, chunk, sizeof chunk);
            if (got < 0)
                return EIO; // a damaged entry or a wrong checksum
            if (got == 0)
                return 0;
            zip_int64_t done = 0;
            while (done < got) {
                const ssize_t n = ::write(out.fd, chunk + done, size_t(got - done));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    return n < 0 ? errno : EIO;
                done += n;
            }
        }
    }

    zip_t* m_archive;
    int m_root;
    std::set<std::string> m_made; // folders this unpack made, as "/a/b"
};

} // namespace

int unpack(int archiveFd, const QString& into, const QString& top)
{
    Fd root(::open(QFile::encodeName(into).constData(),
                   O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (root.fd < 0)
        return errno;
    // the archive library owns and closes the copy
    const int copy = ::fcntl(archiveFd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return errno;
    if (::lseek(copy, 0, SEEK_SET) != 0) {
        const int error = errno;
        ::close(copy);
        return error;
    }
    int openError = 0;
    zip_t* archive = zip_fdopen(copy, ZIP_CHECKCONS, &openError);
    if (!archive) {
        ::close(copy);
        return EINVAL;
    }
    const std::unique_ptr<zip_t, decltype(&zip_discard)> closer(archive, &zip_discard);

    // every name and kind is judged before anything is written
    const std::string topName = QFile::encodeName(top).toStdString();
    std::vector<Entry> entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        auto e = entry(archive, zip_uint64_t(i), topName);
        if (!e)
            return EINVAL;
        entries.push_back(std::move(*e));
    }
    Unpacker unpacker(archive, root.fd);
    for (const Entry& e : entries) {
        if (int error = unpacker.write(e))
            return error;
    }
    return 0;
}

} // namespace ZipModule
