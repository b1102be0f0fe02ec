#include "base/VendorSite.h"

#include <QUrl>

namespace VendorSite {

QString base()
{
    return QStringLiteral(OMBRY_VENDOR_SITE);
}

QString host()
{
    return QUrl(base()).host();
}

} // namespace VendorSite
