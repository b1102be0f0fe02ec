#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>

// The program's own facts, compiled in: what an application bundle's info
// would say of it. The build is a date stamp yymmddHHMM, so a later build
// has a larger number.
namespace BundleInfo {
QString identifier();  // the bundle id
QString name();        // shown to people
QString executable();  // the executable's file name
QString version();     // the short version shown to people
QString build();       // the build number, decimal
QString usageText();   // what the copy asks of the desktop, "Ombry " first
QStringList modules(); // the names of the modules shipped beside the executable
// bundle.json lists each shipped file's SHA-256 (lowercase hex) under the
// prefix and the file's name
inline constexpr std::string_view hashPrefix = "sha256:";
inline std::string hashKey(const QString& file)
{
    return std::string(hashPrefix) + file.toStdString();
}
} // namespace BundleInfo
