#include "shelf/ShelfImage.h"

#include "platform/modules/HeifApi.h"
#include "platform/modules/ModuleLoader.h"

#include <QImageReader>

namespace ShelfImage {
namespace {

// libheif's module, loaded on the first picture that Qt cannot read.
std::optional<QImage> loadHeif(const QString& path)
{
    HeifApi* heif = loadModule<HeifApi>("heif");
    if (!heif)
        return std::nullopt;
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
