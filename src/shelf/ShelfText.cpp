#include "shelf/ShelfText.h"

#include "platform/modules/TextRecognition.h"
#include "shelf/ShelfImage.h"
#include "shelf/ShelfKinds.h"

#include <QStringList>

namespace ShelfText {
namespace {

// the recognition languages asked for, in this order, when installed
const char* const kWanted[] = {"ar", "fr-FR", "en-US"};

bool hasPrefix(const QStringList& supported, const QString& prefix)
{
    for (const QString& language : supported)
        if (language.startsWith(prefix))
            return true;
    return false;
}

Reading readPDF(const QString& path)
{
    const std::optional<QString> text = TextRecognition::pdfText(path);
    if (!text)
        return {std::nullopt, QStringLiteral("The system did not let Ombry read this PDF")};
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return {std::nullopt, QStringLiteral("This PDF has no text layer (a scan)")};
    return {trimmed, std::nullopt};
}

Reading readImage(const QString& path, const TextRecognition& engine)
{
    const std::optional<QImage> image = ShelfImage::load(path);
    if (!image || image->isNull())
        return {std::nullopt, QStringLiteral("The system did not let Ombry read this image")};
    const QStringList supported = engine.supportedLanguages();
    QStringList languages;
    for (const char* wanted : kWanted) {
        const QString tag = QString::fromLatin1(wanted);
        if (hasPrefix(supported, tag.left(2)))
            languages.append(tag);
    }
    const TextRecognition::Result result = engine.recognize(*image, languages);
    if (result.error)
        return {std::nullopt, result.error};
    QStringList lines;
    for (const QString& line : result.lines)
        lines.append(line);
    Reading reading;
    if (!lines.isEmpty())
        reading.text = lines.join(u'\n');
    if (!hasPrefix(supported, QStringLiteral("ar")))
        reading.note = QStringLiteral("Arabic not supported on this computer");
    return reading;
}

} // namespace

Reading read(const QString& path, const TextRecognition& engine)
{
    return ShelfKinds::isPDF(path) ? readPDF(path) : readImage(path, engine);
}

} // namespace ShelfText
