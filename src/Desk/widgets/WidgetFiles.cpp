#include "Desk/widgets/WidgetFiles.h"

#include "base/Paths.h"

#include <QSaveFile>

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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace WidgetFiles
