#include "update/InstallRules.h"

#include "update/UpdateRules.h"

#include <QFileInfo>

namespace InstallRules {

QString target(const QString& home)
{
    return QDir::cleanPath(home + QStringLiteral("/.local/lib/ombry"));
}

QString staging(const QString& home)
{
    return QDir::cleanPath(home + QStringLiteral("/.local/lib/.ombry-installing"));
}

QString standardized(const QString& path)
{
    if (path.isEmpty())
        return QString();
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool inApplications(const QString& running, const QString& target)
{
    return standardized(running) == standardized(target);
}

Advice advice(const QString& running, std::optional<qint64> installedBuild, qint64 currentBuild,
              const QString& target)
{
    if (inApplications(running, target))
        return Advice::inApplications();
    if (!installedBuild || !UpdateRules::newer(*installedBuild, currentBuild))
        return Advice::offerInstall();
    return Advice::openNewer(*installedBuild);
}

QString folder(const QString& path, const QString& home)
{
    const QString clean = standardized(path);
    const qsizetype slash = clean.lastIndexOf(QLatin1Char('/'));
    QString rest = slash <= 0 ? QStringLiteral("/") : clean.left(slash);
    if (rest == QFileInfo(target(home)).path())
        return QStringLiteral("Applications");
    const QString h = QDir::cleanPath(home);
    if (rest == h)
        return QStringLiteral("~");
    if (h != QLatin1String("/") && rest.startsWith(h + QLatin1Char('/')))
        return QLatin1Char('~') + rest.mid(h.size());
    return rest;
}

} // namespace InstallRules
