#include "platform/modules/ModuleLoader.h"

#include "base/BundleInfo.h"
#include "base/Json.h"
#include "base/Log.h"
#include "platform/files/InstallRoot.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace ModuleLoader {
namespace {

constexpr qint64 kMaxBundleBytes = 64 * 1024;

// Closes a descriptor when it goes out of scope.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

struct State
{
    std::mutex lock;
    bool opened = false;
    QString folder;
    Descriptor dir; // the folder itself, so that a rename of the root does not move it
    bool checked = false;
    std::map<std::string, Result> loaded; // by module name
    std::set<std::string> held;           // names whose loads wait, for tests
    std::condition_variable released;
};

State& state()
{
    static State s;
    return s;
}

// The file holding this code: the executable, or the shared core of the tests.
QString codeFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&codeFolder), &info) != 0 && info.dli_fname &&
        QByteArray(info.dli_fname).contains(".so")) {
        const QString path = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath();
        if (!path.isEmpty())
            return QFileInfo(path).absolutePath();
    }
    return QFileInfo(InstallRoot::running().executable).absolutePath();
}

void openLocked(State& s, const QString& folder, bool checked)
{
    s.opened = true;
    s.folder = folder;
    s.checked = checked;
    s.dir.reset(::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

void ensureOpen(State& s)
{
    if (!s.opened)
        openLocked(s, codeFolder(), !InstallRoot::running().root.isEmpty());
}

// bundle.json's hex SHA-256 of `file`, read through the folder descriptor.
std::optional<QByteArray> listedHash(int dir, const QString& file)
{
    Descriptor fd(::openat(dir, "bundle.json", O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0)
        return std::nullopt;
    QFile bundle;
    if (!bundle.open(fd.get(), QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = bundle.read(kMaxBundleBytes + 1);
    if (bytes.size() > kMaxBundleBytes)
        return std::nullopt;
    const nlohmann::json doc =
        nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (!doc.is_object())
        return std::nullopt;
    const auto it = doc.find(BundleInfo::hashKey(file));
    if (it == doc.end() || !it->is_string())
        return std::nullopt;
    return QByteArray::fromStdString(it->get<std::string>()).toLower();
}

std::optional<QByteArray> hashOf(int fd)
{
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return std::nullopt;
    return hash.result().toHex();
}

Result loadLocked(State& s, const char* name, int version)
{
    const QString file = fileName(name);
    if (s.dir.get() < 0)
        return {.problem = QStringLiteral("the module folder %1 cannot be read").arg(s.folder)};
    Descriptor fd(::openat(s.dir.get(), QFile::encodeName(file).constData(),
                           O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0)
        return {.problem = QStringLiteral("%1 is missing from %2").arg(file, s.folder)};
    if (s.checked) {
        const std::optional<QByteArray> listed = listedHash(s.dir.get(), file);
        if (!listed)
            return {.problem = QStringLiteral("%1 is not listed in bundle.json").arg(file)};
        if (hashOf(fd.get()) != listed)
            return {.problem =
                        QStringLiteral("%1 does not match its hash in bundle.json").arg(file)};
    }
    // loaded through the descriptor that was hashed, so a swap between the
    // two steps cannot slip another file in
    const QByteArray path = "/proc/self/fd/" + QByteArray::number(fd.get());
    void* handle = ::dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return {.problem = QStringLiteral("%1 could not be loaded: %2")
                               .arg(file, QString::fromLocal8Bit(dlerror()))};
    // the descriptor stays open while the module is mapped, which is for
    // good: the dynamic loader knows a module by its path, and the number
    // reused for the next module would name this one again
    (void)fd.release();
    const std::string entry = std::string("ombry_module_") + name;
    auto* function = reinterpret_cast<void* (*)(int)>(::dlsym(handle, entry.c_str()));
    if (!function)
        return {.problem =
                    QStringLiteral("%1 has no entry %2").arg(file, QString::fromStdString(entry))};
    void* api = function(version);
    if (!api)
        return {.problem = QStringLiteral("%1 was built for another version").arg(file)};
    // never unloaded: what it made may outlive any caller
    return {.api = api};
}

} // namespace

QString fileName(const char* name)
{
    return QStringLiteral("libombry_%1.so").arg(QLatin1String(name));
}

bool isFileName(const QString& file)
{
    return file.size() > fileName("").size() && file.startsWith(QLatin1String("libombry_")) &&
           file.endsWith(QLatin1String(".so"));
}

void openFolder()
{
    State& s = state();
    const std::lock_guard guard(s.lock);
    ensureOpen(s);
}

bool present(const char* name)
{
    State& s = state();
    const std::lock_guard guard(s.lock);
    ensureOpen(s);
    return s.dir.get() >= 0 &&
           ::faccessat(s.dir.get(), QFile::encodeName(fileName(name)).constData(), F_OK,
                       AT_SYMLINK_NOFOLLOW) == 0;
}

QString folder()
{
    State& s = state();
    const std::lock_guard guard(s.lock);
    ensureOpen(s);
    return s.folder;
}

void setFolderForTest(const QString& folder, bool checked)
{
    State& s = state();
    const std::lock_guard guard(s.lock);
    openLocked(s, folder, checked);
    s.loaded.clear();
}

void holdForTest(const char* name, bool held)
{
    State& s = state();
    {
        const std::lock_guard guard(s.lock);
        if (held)
            s.held.insert(name);
        else
            s.held.erase(name);
    }
    s.released.notify_all();
}

Result load(const char* name, int version)
{
    State& s = state();
    std::unique_lock guard(s.lock);
    s.released.wait(guard, [&] { return !s.held.contains(name); });
    ensureOpen(s);
    const auto found = s.loaded.find(name);
    if (found != s.loaded.end())
        return found->second;
    const Result& result = s.loaded.emplace(name, loadLocked(s, name, version)).first->second;
    // said once, however often its feature asks again
    if (!result.api)
        logLine("[modules]", result.problem);
    return result;
}

} // namespace ModuleLoader
