#include "shelf/ShelfKinds.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace ShelfKinds {
namespace {

QMimeType typeOf(const QString& path)
{
    // the name alone: the content is never looked at
    return QMimeDatabase().mimeTypeForFile(QFileInfo(path).fileName().toLower(),
                                           QMimeDatabase::MatchExtension);
}

} // namespace

bool isPDF(const QString& path)
{
    return typeOf(path).inherits(QStringLiteral("application/pdf"));
}

bool isImage(const QString& path)
{
    return typeOf(path).name().startsWith(QLatin1String("image/"));
}

} // namespace ShelfKinds
