#include "app/PrefsMigration.h"

#include "base/Defaults.h"
#include "base/Identity.h"
#include "base/Log.h"
#include "base/Paths.h"

#include <QFile>

namespace PrefsMigration {

QVariantMap plan(const std::optional<QVariantMap>& old, const QVariantMap& now)
{
    const QString marker = QString::fromLatin1(markerKey);
    if (now.contains(marker))
        return {};
    QVariantMap out{{marker, true}};
    if (!old)
        return out;
    for (auto it = old->cbegin(); it != old->cend(); ++it) {
        const QString& key = it.key();
        if (now.contains(key) || key.startsWith(QLatin1String("NS"))
            || key.startsWith(QLatin1String("Apple")) || key.startsWith(QLatin1String("com.apple.")))
            continue;
        out.insert(key, it.value());
    }
    return out;
}

QString line(const QVariantMap& plan)
{
    QStringList carried = plan.keys();
    carried.removeAll(QString::fromLatin1(markerKey));
    carried.sort();
    return QStringLiteral("[prefs] migrated from ") + QString::fromLatin1(Identity::earlierBundleId)
           + QStringLiteral(": ")
           + (carried.isEmpty() ? QStringLiteral("nothing to carry") : carried.join(QStringLiteral(", ")));
}

void run(const QString& runningIdentity)
{
    if (runningIdentity != QLatin1String(Identity::bundleId))
        return;
    const QString oldPath = Paths::settingsFile(QString::fromLatin1(Identity::earlierBundleId));
    const std::optional<QVariantMap> old = Defaults::readFile(oldPath);
    if (!old && QFile::exists(oldPath))
        Log::warn(QStringLiteral("[prefs] the earlier settings file could not be read — left as it is"));
    Defaults& defaults = Defaults::standard();
    const QVariantMap entries = plan(old, defaults.dictionary());
    if (entries.isEmpty())
        return;
    defaults.merge(entries);
    Log::print(line(entries));
}

} // namespace PrefsMigration
