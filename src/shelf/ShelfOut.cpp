#include "shelf/ShelfOut.h"

#include "base/Identity.h"
#include "base/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <vector>

namespace ShelfOut {
namespace {

constexpr double kKeep = 86400; // s an entry outlives its last change

// stem and extension as the platform splits a name: after the last ".", none for ".bashrc"
std::pair<QString, QString> split(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return {name, {}};
    return {name.left(dot), name.mid(dot + 1)};
}

bool exists(const QString& path)
{
    struct stat st
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 || errno != ENOENT;
}

} // namespace

QString root()
{
    QString base = Paths::cacheDir();
    if (!QFileInfo(base).isDir())
        base = QDir::tempPath() + u'/' + QString::fromLatin1(Identity::bundleId);
    return base + QStringLiteral("/out.noindex");
}

Folder folder(const QDateTime& now)
{
    const QString day =
        QLocale::c().toString(now.toLocalTime().date(), QStringLiteral("yyyy-MM-dd"));
    const QString path = root() + u'/' + day;
    std::error_code ec;
    std::filesystem::create_directories(QFile::encodeName(path).toStdString(), ec);
    if (ec)
        return {{}, ec.value()};
    return {path, 0};
}

QString stem(const QString& name)
{
    return split(name).first;
}

QString candidate(const QString& name, const QString& folder, int n)
{
    if (n <= 1)
        return folder + u'/' + name;
    const auto [stem, extension] = split(name);
    QString file = stem + u' ' + QString::number(n);
    if (!extension.isEmpty())
        file += u'.' + extension;
    return folder + u'/' + file;
}

QString free(const QString& name, const QString& folder)
{
    for (int n = 1;; ++n) {
        const QString path = candidate(name, folder, n);
        if (!exists(path))
            return path;
    }
}

void purge(const QDateTime& now)
{
    purge(now, [](const QString& path) -> std::optional<double> {
        struct stat st
        {
        };
        // a link's own time, never its target's
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            return std::nullopt;
        return double(st.st_mtim.tv_sec) + double(st.st_mtim.tv_nsec) / 1e9;
    });
}

void purge(const QDateTime& now, const ModTime& modified)
{
    const QByteArray base = QFile::encodeName(root());
    DIR* dir = ::opendir(base.constData());
    if (!dir)
        return;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    const double nowSeconds = double(now.toMSecsSinceEpoch()) / 1000;
    for (const std::string& name : names) {
        const std::string path = base.toStdString() + '/' + name;
        // an unreadable time counts as the distant past
        const std::optional<double> at =
            modified(QFile::decodeName(QByteArray::fromStdString(path)));
        if (at && nowSeconds - *at <= kKeep)
            continue;
        // remove_all takes a link away as a link and never follows one inside a folder
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
}

} // namespace ShelfOut
