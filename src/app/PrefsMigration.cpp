#include "app/PrefsMigration.h"

#include "base/Defaults.h"
#include "base/Identity.h"
#include "base/Log.h"
#include "base/Paths.h"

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
        if (now.contains(key) || key.startsWith(QLatin1String("NS")) ||
            key.startsWith(QLatin1String("Apple")) || key.startsWith(QLatin1String("com.apple.")))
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
    return QStringLiteral("[prefs] migrated from ") +
           QString::fromLatin1(Identity::earlierBundleId) + QStringLiteral(": ") +
           (carried.isEmpty() ? QStringLiteral("nothing to carry")
                              : carried.join(QStringLiteral(", ")));
}

void run(const QString& runningIdentity)
{
    if (runningIdentity != QLatin1String(Identity::bundleId))
        return;
    carry(Defaults::standard(), Defaults::readFromDisk);
}

void carry(Defaults& defaults, const Defaults::FileReader& read)
{
    // the marker in a domain that keeps nothing would hide the carry for good
    if (!defaults.isPersistent())
        return;
    const QString oldPath = Paths::settingsFile(QString::fromLatin1(Identity::earlierBundleId));
    const Defaults::FileRead file = read(oldPath);
    if (file.kind == Defaults::FileRead::Kind::refused) {
        Log::warn(QStringLiteral("[prefs] cannot read the earlier settings file (%1) — nothing "
                                 "carried, tried again at the next start")
                      .arg(file.error));
        return;
    }
    std::optional<QVariantMap> old;
    if (file.kind == Defaults::FileRead::Kind::read) {
        old = Defaults::fromJson(file.bytes);
        if (!old)
            Log::warn(QStringLiteral(
                "[prefs] the earlier settings file is not a settings file — left as it is"));
    }
    const QVariantMap entries = plan(old, defaults.dictionary());
    if (entries.isEmpty())
        return;
    defaults.merge(entries);
    Log::print(line(entries));
}

} // namespace PrefsMigration
