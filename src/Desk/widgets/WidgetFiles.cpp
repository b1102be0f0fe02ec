#include "Desk/widgets/WidgetFiles.h"

#include "base/Paths.h"
#include "base/SafeFile.h"

namespace WidgetFiles {

QString support()
{
    return Paths::dataDir();
}

void ensureDir(const QString& path)
{
    Paths::ensureDir(path);
}

std::optional<QString> write(const QString& path, const QByteArray& bytes)
{
    return SafeFile::write(path, bytes, SafeFile::ownerOnly);
}

} // namespace WidgetFiles
