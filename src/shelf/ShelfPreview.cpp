#include "shelf/ShelfPreview.h"

#include "platform/modules/TextRecognition.h"
#include "shelf/ShelfImage.h"
#include "shelf/ShelfKinds.h"

#include <QFile>
#include <QMimeDatabase>
#include <QStringDecoder>

namespace ShelfPreview {
namespace {

Content image(const QString& path)
{
    std::optional<QImage> picture = ShelfImage::load(path);
    if (!picture)
        return {};
    // a camera's full frame would hold a hundred megabytes for a glance
    if (std::max(picture->width(), picture->height()) > kLongestSide)
        picture = picture->scaled(kLongestSide, kLongestSide, Qt::KeepAspectRatio,
                                  Qt::SmoothTransformation);
    return {.kind = Kind::image, .pictures = {*picture}};
}

Content pdf(const QString& path)
{
    Content content{.kind = Kind::pdf};
    for (int page = 0; page < kPages; ++page) {
        std::optional<QImage> picture = TextRecognition::pdfPage(path, page, kPageDpi);
        if (!picture)
            break;
        picture->setDevicePixelRatio(kPageDpi / 72);
        content.pictures.push_back(*picture);
    }
    if (content.pictures.empty())
        return {};
    return content;
}

Content text(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // a character cut in two at the end stays in the decoder, unshown
    QStringDecoder decode(QStringDecoder::Utf8);
    return {.kind = Kind::text, .text = decode(file.read(kTextBytes))};
}

} // namespace

Kind kindOf(const QString& path)
{
    if (ShelfKinds::isPDF(path))
        return Kind::pdf;
    if (ShelfKinds::isImage(path))
        return Kind::image;
    if (QMimeDatabase().mimeTypeForFile(path).inherits(QStringLiteral("text/plain")))
        return Kind::text;
    return Kind::other;
}

Content load(const QString& path)
{
    switch (kindOf(path)) {
    case Kind::image:
        return image(path);
    case Kind::pdf:
        return pdf(path);
    case Kind::text:
        return text(path);
    case Kind::other:
        return {};
    }
    return {};
}

} // namespace ShelfPreview
