#include "Desk/nearby/NearbyFiles.h"

#include "base/Paths.h"
#include "platform/files/FileOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace NearbyFiles {
namespace {

constexpr char kPartPrefix[] = ".ombry-in-";
constexpr char kPartSuffix[] = ".part";
constexpr int kMostCounters = 9999; // past "name 9999.ext" a file is not kept
constexpr qint64 kClipLifeMs = 86'400'000;

QString uuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool isClip(const NearbyRules::Header& header)
{
    return header.kind == QLatin1String("clip");
}

// The name split as a path extension is: "notes" has none, "a.tar.gz" has "gz".
std::pair<QString, QString> split(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0 || dot == name.size() - 1)
        return {name, {}};
    return {name.left(dot), name.mid(dot + 1)};
}

QString candidate(const QString& folder, const QString& name, int n)
{
    if (n == 1)
        return folder + u'/' + name;
    if (n > kMostCounters)
        return {};
    const auto [stem, extension] = split(name);
    QString out = folder + u'/' + stem + u' ' + QString::number(n);
    if (!extension.isEmpty())
        out += u'.' + extension;
    return out;
}

void removeEntry(const QString& path)
{
    std::error_code ec;
    // remove_all never follows a link: a link goes, its target stays
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(path).toStdString()), ec);
}

std::optional<qint64> changedMs(const QString& path)
{
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1'000'000;
}

QStringList entries(const QString& folder, const QStringList& filters = {})
{
    return QDir(folder).entryList(filters, QDir::AllEntries | QDir::Hidden | QDir::System |
                                               QDir::NoDotAndDotDot);
}

} // namespace

Folders standard()
{
    const QString cache = Paths::cacheDir();
    return {.inbox = Paths::receivedDir(),
            .clips = cache + QStringLiteral("/ombry-clips"),
            .zips = cache};
}

std::optional<QString> inbox(const Folders& folders)
{
    if (folders.inbox.isEmpty())
        return std::nullopt;
    QDir().mkpath(folders.inbox);
    return folders.inbox;
}

QString clips(const Folders& folders)
{
    Paths::ensureDir(folders.clips);
    return folders.clips;
}

std::optional<Part> openPart(const NearbyRules::Header& header, const Folders& folders)
{
    const std::optional<QString> folder = isClip(header) ? clips(folders) : inbox(folders);
    if (!folder)
        return std::nullopt;
    const QString path =
        *folder + u'/' + QLatin1String(kPartPrefix) + uuid() + QLatin1String(kPartSuffix);
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::nullopt;
    return Part{fd, path};
}

void drop(Part& part)
{
    if (part.fd >= 0)
        ::close(part.fd);
    part.fd = -1;
    if (!part.path.isEmpty())
        ::unlink(QFile::encodeName(part.path).constData());
    part.path.clear();
}

std::optional<QString> keep(Part& part, const NearbyRules::Header& header, const Folders& folders)
{
    const bool clip = isClip(header);
    // a received file is readable by others and never executable
    const bool moded = clip || ::fchmod(part.fd, 0644) == 0;
    const bool closed = ::close(part.fd) == 0 && moded;
    part.fd = -1;
    FileOps::Placed placed{.error = EIO};
    if (closed) {
        const QString folder = clip ? folders.clips : folders.inbox;
        const QString name = NearbyRules::safeName(header.file);
        placed = FileOps::placeNoReplace(part.path, [&](int n) {
            return clip ? (n > kMostCounters ? QString() : folder + u'/' + uuid() + ".m4a")
                        : candidate(folder, name, n);
        });
    }
    if (placed.error != 0) {
        drop(part);
        return std::nullopt;
    }
    part.path.clear();
    return placed.path;
}

std::optional<Prepared> prepare(const QString& path, const Folders& folders)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    Prepared out{.path = info.absoluteFilePath(), .name = info.fileName()};
    if (info.isDir()) {
        Paths::ensureDir(folders.zips);
        const QString folder = FileOps::makeTempDir(QStringLiteral("nearby-"), folders.zips);
        if (folder.isEmpty())
            return std::nullopt;
        const QString top = QDir(QDir::cleanPath(info.absoluteFilePath())).dirName();
        out = {.path = folder + u'/' + top + QStringLiteral(".zip"),
               .name = top + QStringLiteral(".zip"),
               .temporary = true};
        // a chosen link to a folder sends the folder
        const QString source =
            info.isSymLink() ? info.canonicalFilePath() : info.absoluteFilePath();
        if (FileOps::zip(source, out.path) != 0) {
            discard(out);
            return std::nullopt;
        }
    }
    out.size = QFileInfo(out.path).size();
    if (out.size < 1 || out.size > NearbyRules::maxFile) {
        discard(out);
        return std::nullopt;
    }
    return out;
}

void discard(const Prepared& prepared)
{
    if (!prepared.temporary)
        return;
    QFile::remove(prepared.path);
    QDir().rmdir(QFileInfo(prepared.path).path());
}

void purgeClips(const QString& clips, const QDateTime& now)
{
    const qint64 nowMs = now.toMSecsSinceEpoch();
    for (const QString& name : entries(clips)) {
        const QString path = clips + u'/' + name;
        // an entry whose time cannot be read counts as from long ago
        if (nowMs - changedMs(path).value_or(0) > kClipLifeMs)
            removeEntry(path);
    }
}

void purgeParts(const Folders& folders)
{
    const QStringList filter{QLatin1String(kPartPrefix) + u'*' + QLatin1String(kPartSuffix)};
    for (const QString& folder : {folders.inbox, folders.clips}) {
        if (folder.isEmpty())
            continue;
        for (const QString& name : entries(folder, filter))
            ::unlink(QFile::encodeName(folder + u'/' + name).constData());
    }
}

} // namespace NearbyFiles
