#include "base/BundleInfo.h"

#include "base/Identity.h"

namespace BundleInfo {

QString identifier()
{
    return QString::fromLatin1(Identity::bundleId);
}

QString name()
{
    return QStringLiteral("Ombry");
}

QString executable()
{
    return QString::fromLatin1(Identity::appName);
}

QString version()
{
    return QStringLiteral(OMBRY_VERSION);
}

QString build()
{
    return QStringLiteral(OMBRY_BUILD);
}

QString usageText()
{
    return QStringLiteral(OMBRY_USAGE_TEXT);
}

QStringList modules()
{
    return QStringLiteral(OMBRY_MODULES).split(u',', Qt::SkipEmptyParts);
}

} // namespace BundleInfo
