#include "shelf/ShelfImage.h"

#include "base/Log.h"
#include "platform/ModuleLoader.h"
#include "platform/modules/HeifApi.h"

#include <QImageReader>

namespace ShelfImage {
namespace {

// libheif's module, loaded on the first picture that Qt cannot read.
std::optional<QImage> loadHeif(const QString& path)
{
    QString problem;
    HeifApi* heif = loadModule<HeifApi>("heif", &problem);
    if (!heif) {
        logLine("[shelf]", QStringLiteral("HEIF photos cannot be read: ") + problem);
        return std::nullopt;
    }
    QImage image = heif->decode(path);
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace

std::optional<QImage> load(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (!image.isNull())
        return image;
    return loadHeif(path);
}

} // namespace ShelfImage
