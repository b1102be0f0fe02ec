#include "base/Paths.h"

#include "base/Env.h"
#include "base/Identity.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace Paths {
namespace {

QString home()
{
    const auto h = Env::value("HOME");
    return h && !h->isEmpty() ? *h : QDir::homePath();
}

// An XDG variable counts only when it holds an absolute path.
QString xdg(const char* name, const char* fallback)
{
    const auto v = Env::value(name);
    if (v && QDir::isAbsolutePath(*v))
        return *v;
    return home() + u'/' + QString::fromLatin1(fallback);
}

QString appDir(const QString& base)
{
    const QString dir = base + u'/' + QString::fromLatin1(Identity::bundleId);
    ensureDir(dir);
    return dir;
}

} // namespace

bool ensureDir(const QString& path)
{
    QDir dir(path);
    if (!dir.exists() && !QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner);
}

QString configHome()
{
    return xdg("XDG_CONFIG_HOME", ".config");
}

QString settingsFile(const QString& identity)
{
    return configHome() + u'/' + identity + QStringLiteral("/settings.json");
}

QString dataDir()
{
    return appDir(xdg("XDG_DATA_HOME", ".local/share"));
}

QString cacheDir()
{
    return appDir(xdg("XDG_CACHE_HOME", ".cache"));
}

QString logsDir()
{
    const QString dir = appDir(xdg("XDG_STATE_HOME", ".local/state")) + QStringLiteral("/logs");
    ensureDir(dir);
    return dir;
}

QString receivedDir()
{
    // reads user-dirs.dirs, so a localised Downloads folder is found
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return downloads.isEmpty() ? QString() : downloads + QStringLiteral("/Ombry");
}

} // namespace Paths
