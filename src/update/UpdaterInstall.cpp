#include "update/UpdaterInstall.h"

#include "platform/HttpClient.h"
#include "platform/files/FileOps.h"
#include "platform/files/InstallRoot.h"
#include "update/UpdateRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QtConcurrent>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>

namespace UpdateInstall {
namespace {

void removeTree(const QString& path)
{
    std::error_code ec;
    // symbolic links are removed, never followed
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(path).toStdString()), ec);
}

// One install in flight: the staging folder and the archive's descriptor.
struct Staging
{
    QString folder;
    int fd = -1;
    ~Staging()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool signedBy(int fd, const UpdateRules::Requirement& requirement, const QByteArray& signature)
{
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || st.st_size <= 0)
        return false;
    void* map = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (map == MAP_FAILED)
        return false;
    const bool ok =
        requirement.signedBy(static_cast<const unsigned char*>(map), size_t(st.st_size), signature);
    ::munmap(map, size_t(st.st_size));
    return ok;
}

struct Swap
{
    int fd = -1;
    QString staging;
    QString root;
    qint64 current = 0;
    UpdateRules::Requirement requirement;
    QByteArray signature;
};

// Verify, unpack, check the staged copy, exchange: on a worker thread.
std::optional<QString> swapIn(const Swap& s)
{
    if (!signedBy(s.fd, s.requirement, s.signature))
        return notSigned();
    if (FileOps::unpackZip(s.fd, s.staging, QString::fromLatin1(kTop)) != 0)
        return wouldNotUnpack();
    const QString staged = s.staging + u'/' + QString::fromLatin1(kTop);
    const auto bundle = InstallRoot::read(staged);
    if (!bundle)
        return noFolder();
    struct stat st
    {
    };
    const QByteArray exe = QFile::encodeName(staged + u'/' + bundle->executable);
    if (::lstat(exe.constData(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 07777) != 0755)
        return wouldNotUnpack();
    if (!s.requirement.names(bundle->identifier))
        return notSigned();
    const auto build = UpdateRules::buildNumber(bundle->version);
    if (!build || !UpdateRules::newer(*build, s.current))
        return notNewer();
    if (const int error = FileOps::exchange(staged, s.root); error != 0)
        return notReplaced(error);
    return std::nullopt;
}

} // namespace

QString noRoom()
{
    return QStringLiteral("No room to unpack the update.");
}

QString notSent(const QString& host)
{
    return host + QStringLiteral(" did not send the update.");
}

QString notFinished()
{
    return QStringLiteral("The download did not finish. Try again in a minute.");
}

QString notSigned()
{
    return QStringLiteral("The update is not signed by Ombry's developer. Nothing was changed.");
}

QString wouldNotUnpack()
{
    return QStringLiteral("The update would not unpack.");
}

QString noFolder()
{
    return QStringLiteral("The update has no Ombry folder inside.");
}

QString notNewer()
{
    return QStringLiteral("The download is not newer than this copy. Nothing was changed.");
}

QString notReplaced(int error)
{
    return QStringLiteral("This copy could not be replaced (") +
           QString::fromLocal8Bit(std::strerror(error)) +
           QStringLiteral("). Use Download instead.");
}

void run(const Job& job, QObject* context,
         std::function<void(const std::optional<QString>& failure)> done)
{
    const UpdateRules::Requirement requirement = UpdateRules::requirement(job.publicKey);
    if (!requirement.key) {
        done(notSigned());
        return;
    }
    const QString root = QDir::cleanPath(job.root);
    auto staging = std::make_shared<Staging>();
    staging->folder =
        FileOps::makeTempDir(QString::fromLatin1(kStagingPrefix), QFileInfo(root).absolutePath());
    if (staging->folder.isEmpty()) {
        done(noRoom());
        return;
    }
    // the failure path of every later step
    const auto fail = [staging, done](const QString& sentence) {
        removeTree(staging->folder);
        done(sentence);
    };
    staging->fd = ::open(QFile::encodeName(staging->folder + QStringLiteral("/update.zip")),
                         O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (staging->fd < 0) {
        fail(noRoom());
        return;
    }

    HttpClient* http = job.http;
    const QPointer<QObject> guard(context);
    QUrl signatureUrl = job.zip;
    signatureUrl.setPath(job.zip.path(QUrl::FullyEncoded) + QStringLiteral(".sig"));
    const Swap swap{.fd = staging->fd,
                    .staging = staging->folder,
                    .root = root,
                    .current = job.current,
                    .requirement = requirement};
    // answered while the client lives: a caller gone by then still has its staging removed
    http->get(
        {.url = job.zip,
         .timeout = kTimeout,
         .deadline = job.archiveDeadline,
         .maxBytes = kMaxArchive,
         .bodyFd = staging->fd},
        http, [=](const HttpReply& archive) {
            if (!guard)
                return removeTree(staging->folder);
            if (archive.overCap || (archive.answered() && archive.status != 200))
                return fail(notSent(job.host));
            if (!archive.answered())
                return fail(notFinished());
            http->get(
                {.url = signatureUrl, .timeout = kTimeout, .maxBytes = 64}, http,
                [=](const HttpReply& sig) {
                    if (!guard)
                        return removeTree(staging->folder);
                    if (sig.status != 200 || sig.body.size() != 64)
                        return fail(notSigned());
                    Swap checked = swap;
                    checked.signature = sig.body;
                    QtConcurrent::run([checked] {
                        return swapIn(checked);
                    }).then(guard.data(), [staging, done](const std::optional<QString>& failure) {
                        ::close(staging->fd);
                        staging->fd = -1;
                        // on success it holds the old copy
                        removeTree(staging->folder);
                        done(failure);
                    });
                });
        });
}

void removeStale(const QString& parent)
{
    const QDir dir(parent);
    const QStringList names =
        dir.entryList({QString::fromLatin1(kStagingPrefix) + u'*'},
                      QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        struct stat st
        {
        };
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
            st.st_uid == ::getuid())
            removeTree(path);
    }
}

} // namespace UpdateInstall
