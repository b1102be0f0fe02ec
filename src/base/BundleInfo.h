#pragma once

#include <QString>
#include <QStringList>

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
} // namespace BundleInfo
