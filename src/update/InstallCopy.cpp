#include "update/InstallCopy.h"

#include "base/BundleInfo.h"
#include "base/Identity.h"
#include "base/Json.h"
#include "base/Log.h"
#include "base/SafeFile.h"
#include "platform/files/DesktopEntry.h"
#include "platform/files/FileOps.h"
#include "platform/files/InstallRoot.h"
#include "platform/modules/ModuleLoader.h"
#include "update/SigningFacts.h"
#include "update/UpdateRules.h"
#include "update/Updater.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent>

#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

const QString kWriteRefused = QStringLiteral(
    "This computer didn't let Ombry write in Applications. Run make install in Ombry's source "
    "folder yourself.");
const QString kRelaunchFailed =
    QStringLiteral("Installed. Quit Ombry and open it from Applications.");

fs::path native(const QString& path)
{
    return fs::path(path.toStdString());
}

void removeTree(const QString& path)
{
    std::error_code ec;
    fs::remove_all(native(path), ec); // a link is removed, never followed
}

bool exists(const QString& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(native(path), ec));
}

// The root's files one by one, links kept as links, so that a copy can be
// made to fail halfway.
bool copyRoot(const QString& from, const QString& to, const InstallCopy::Ops& ops, QString* error)
{
    std::error_code ec;
    if (!fs::create_directory(native(to), ec)) {
        *error = QString::fromStdString(ec.message());
        return false;
    }
    for (auto it = fs::recursive_directory_iterator(native(from), ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // lexically: resolving would follow a link of the root
        const fs::path rel = it->path().lexically_relative(native(from));
        const fs::path dest = native(to) / rel;
        const fs::file_status st = it->symlink_status(ec);
        if (ec)
            break;
        if (fs::is_symlink(st)) {
            fs::copy_symlink(it->path(), dest, ec);
        } else if (fs::is_directory(st)) {
            fs::create_directory(dest, ec);
        } else if (!ops.copyFile(QString::fromStdString(it->path().string()),
                                 QString::fromStdString(dest.string()), error)) {
            return false;
        }
        if (ec)
            break;
    }
    if (ec) {
        *error = QString::fromStdString(ec.message());
        return false;
    }
    return true;
}

bool layOut(const InstallCopy::Source& source, const QString& to, const InstallCopy::Ops& ops,
            QString* error)
{
    if (!source.root.isEmpty())
        return copyRoot(source.root, to, ops, error);
    std::error_code ec;
    if (!fs::create_directory(native(to), ec)) {
        *error = QString::fromStdString(ec.message());
        return false;
    }
    // a root's contents, as the build lists them: the executable, its modules
    // and bundle.json with the hash of each as it was copied
    const QString folder = QFileInfo(source.executable).absolutePath();
    std::vector<std::pair<QString, QString>> files{{source.executable, BundleInfo::executable()}};
    for (const QString& module : source.modules) {
        const QString name = ModuleLoader::fileName(module.toLatin1().constData());
        if (exists(folder + u'/' + name))
            files.emplace_back(folder + u'/' + name, name);
        else // the copy goes without it, as this one does
            Log::line("[install]", name + QStringLiteral(" is not in ") + folder);
    }
    std::map<QString, QByteArray> hashes;
    for (const auto& [from, name] : files) {
        if (!ops.copyFile(from, to + u'/' + name, error))
            return false;
        const std::optional<QByteArray> hash = SigningFacts::fileHash(to + u'/' + name);
        if (!hash) {
            *error = name + QStringLiteral(" could not be read back");
            return false;
        }
        hashes.emplace(name, *hash);
    }
    return ops.writeFile(to + QStringLiteral("/bundle.json"), InstallCopy::bundleJson(hashes),
                         error);
}

// Made only where nothing is or a link already is: a regular file there is
// the user's own. None when no link was made.
std::optional<QString> writeLink(const QString& binDir, const QString& executable, bool* ok)
{
    const QString link = binDir + QStringLiteral("/ombry");
    const QFileInfo info(link);
    if (info.exists() && !info.isSymLink())
        return std::nullopt;
    if ((info.isSymLink() && !QFile::remove(link)) || !QDir().mkpath(binDir) ||
        !QFile::link(executable, link)) {
        Log::line("[install]", QStringLiteral("no link in %1").arg(binDir));
        *ok = false;
        return std::nullopt;
    }
    return link;
}

} // namespace

InstallCopy& InstallCopy::shared()
{
    static InstallCopy* instance = new InstallCopy(QCoreApplication::instance());
    return *instance;
}

InstallCopy::InstallCopy(QObject* parent)
    : QObject(parent)
{}

void InstallCopy::setWorking(bool working)
{
    if (m_working == working)
        return;
    m_working = working;
    emit workingChanged();
    emit changed();
}

void InstallCopy::setProblem(const std::optional<QString>& problem)
{
    if (m_problem == problem)
        return;
    m_problem = problem;
    emit problemChanged();
    emit changed();
}

void InstallCopy::setRelaunchProblem()
{
    setProblem(kRelaunchFailed);
}

InstallRules::Advice InstallCopy::advice() const
{
    return InstallRules::advice(runningPath(), installedBuild(), UpdateRules::currentBuild());
}

QString InstallCopy::runningPath()
{
    const InstallRoot::Running& running = InstallRoot::running();
    return running.root.isEmpty() ? running.executable : running.root;
}

std::optional<qint64> InstallCopy::installedBuild(const QString& home)
{
    QFile file(InstallRules::target(home) + QStringLiteral("/bundle.json"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(1 << 20);
    const nlohmann::json doc =
        nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (!doc.is_object())
        return std::nullopt;
    const auto it = doc.find("CFBundleVersion");
    if (it == doc.end() || !it->is_string())
        return std::nullopt;
    return UpdateRules::buildNumber(QString::fromStdString(it->get<std::string>()));
}

QByteArray InstallCopy::bundleJson(const std::map<QString, QByteArray>& hashes)
{
    nlohmann::ordered_json doc;
    doc["CFBundleIdentifier"] = BundleInfo::identifier().toStdString();
    doc["CFBundleName"] = BundleInfo::name().toStdString();
    doc["CFBundleExecutable"] = BundleInfo::executable().toStdString();
    doc["CFBundleShortVersionString"] = BundleInfo::version().toStdString();
    doc["CFBundleVersion"] = BundleInfo::build().toStdString();
    doc["NSAppleEventsUsageDescription"] = BundleInfo::usageText().toStdString();
    for (const auto& [name, hash] : hashes)
        doc[BundleInfo::hashKey(name)] = hash.toLower().toStdString();
    return QByteArray::fromStdString(doc.dump(2)) + '\n';
}

InstallCopy::Ops InstallCopy::systemOps()
{
    Ops ops;
    ops.copyFile = [](const QString& from, const QString& to, QString* error) {
        std::error_code ec;
        fs::copy_file(native(from), native(to), fs::copy_options::none, ec);
        if (ec)
            *error = QString::fromStdString(ec.message());
        return !ec;
    };
    ops.writeFile = [](const QString& path, const QByteArray& bytes, QString* error) {
        const std::optional<QString> why = SafeFile::write(path, bytes);
        if (why)
            *error = *why;
        return !why;
    };
    return ops;
}

std::function<bool(const QString&)>& InstallCopy::iconWriter()
{
    static std::function<bool(const QString&)> writer;
    return writer;
}

std::optional<QString> InstallCopy::copy(const Source& source, const Ops& ops)
{
    const QString target = InstallRules::target(source.home);
    const QString staging = InstallRules::staging(source.home);
    removeTree(staging); // the leftover of an interrupted copy
    QString error;
    if (!QDir().mkpath(QFileInfo(target).path()) || !layOut(source, staging, ops, &error)) {
        Log::line("[install]", QStringLiteral("copy failed: ") + error);
        removeTree(staging);
        return kWriteRefused;
    }
    const bool replace = exists(target);
    // a target that appears from now on is never overwritten: NOREPLACE refuses it
    if (ops.beforeSwap)
        ops.beforeSwap();
    const int refused =
        replace ? FileOps::exchange(staging, target) : FileOps::moveNoReplace(staging, target);
    if (refused != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(refused));
        removeTree(staging);
        return QStringLiteral("The copy in Applications could not be replaced (") + why +
               QStringLiteral(").");
    }
    removeTree(staging); // the old copy, now at the staging path
    integrate({.executable = target + u'/' + BundleInfo::executable(),
               .dataHome = source.home + QStringLiteral("/.local/share"),
               .binDir = source.home + QStringLiteral("/.local/bin"),
               .runningExe = source.executable});
    return std::nullopt;
}

bool InstallCopy::integrate(const Integration& in, QStringList* written)
{
    QStringList made;
    bool ok = true;
    const QString id = QString::fromLatin1(Identity::bundleId);
    const QString entry =
        in.dataHome + QStringLiteral("/applications/") + id + QStringLiteral(".desktop");
    if (DesktopEntry::write(entry,
                            {.name = BundleInfo::name(),
                             .icon = id,
                             .program = in.executable,
                             .comment = QStringLiteral("The notch at the top of your screen"),
                             .categories = QStringLiteral("Utility;")})) {
        made.append(entry);
    } else {
        Log::line("[install]", QStringLiteral("the menu entry was not written"));
        ok = false;
    }
    const QString hicolor = in.dataHome + QStringLiteral("/icons/hicolor");
    if (iconWriter() && iconWriter()(hicolor)) {
        made.append(hicolor + QStringLiteral("/scalable/apps/") + id + QStringLiteral(".svg"));
        for (const int side : {48, 128, 256})
            made.append(hicolor + QStringLiteral("/%1x%1/apps/").arg(side) + id +
                        QStringLiteral(".png"));
    } else {
        Log::line("[install]", QStringLiteral("the icons were not written"));
        ok = false;
    }
    if (const std::optional<QString> link = writeLink(in.binDir, in.executable, &ok))
        made.append(*link);
    // opening at login opens the installed copy from now on; never turned on here
    if (!in.runningExe.isEmpty() && DesktopEntry::autostartEnabled(in.runningExe) &&
        !DesktopEntry::registerAutostart(in.executable))
        ok = false;
    if (written)
        *written = made;
    return ok;
}

void InstallCopy::install()
{
    if (m_working)
        return;
    setWorking(true);
    setProblem(std::nullopt);
    const InstallRoot::Running& running = InstallRoot::running();
    const Source from =
        source ? source()
               : Source{running.root, running.executable, QDir::homePath(), BundleInfo::modules()};
    QtConcurrent::run([from] {
        return copy(from);
    }).then(this, [this, home = from.home](const std::optional<QString>& sentence) {
        setWorking(false);
        emit changed();
        if (sentence) {
            setProblem(sentence);
            return;
        }
        const QString exe = InstallRules::target(home) + u'/' + BundleInfo::executable();
        const bool started = relaunch ? relaunch(exe) : Updater::shared().relaunch(exe);
        if (!started)
            setProblem(kRelaunchFailed);
    });
}
