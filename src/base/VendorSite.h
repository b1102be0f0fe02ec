#pragma once

#include <QString>

// The vendor's web site, a build setting (OMBRY_VENDOR_SITE): the phone
// pairing service and page, and the contact named in every push token.
namespace VendorSite {
// Scheme and host, no path, no trailing slash: "https://ombry.app".
QString base();
// The host alone: "ombry.app".
QString host();
} // namespace VendorSite
