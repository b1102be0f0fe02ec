#include "platform/modules/TextRecognition.h"

#include "base/Env.h"
#include "platform/modules/ModuleLoader.h"
#include "platform/modules/PdfApi.h"
#include "platform/modules/TextRecognitionApi.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QtConcurrent>

#include <algorithm>

namespace {

constexpr char kSystemData[] = "/usr/share/tesseract-ocr/5/tessdata";

// tesseract's codes and the tags callers ask by
struct Tag
{
    const char* code;
    const char* tag;
};
constexpr Tag kTags[] = {
    {"ara", "ar"},    {"fra", "fr-FR"}, {"eng", "en-US"}, {"deu", "de-DE"},
    {"spa", "es-ES"}, {"ita", "it-IT"}, {"por", "pt-BR"},
};

QString tagOf(const QString& code)
{
    for (const Tag& t : kTags)
        if (code == QLatin1String(t.code))
            return QString::fromLatin1(t.tag);
    return code;
}

QString codeOf(const QString& tag)
{
    for (const Tag& t : kTags)
        if (tag == QLatin1String(t.tag))
            return QString::fromLatin1(t.code);
    return tag;
}

} // namespace

TextRecognition::TextRecognition(QString dataPath)
    : m_dataPath(std::move(dataPath))
{}

QString TextRecognition::folder() const
{
    if (!m_dataPath.isEmpty())
        return m_dataPath;
    const auto env = Env::value("TESSDATA_PREFIX");
    if (env && !env->isEmpty())
        return *env;
    return QString::fromLatin1(kSystemData);
}

QStringList TextRecognition::supportedLanguages() const
{
    QStringList tags;
    const QStringList files =
        QDir(folder()).entryList({QStringLiteral("*.traineddata")}, QDir::Files);
    for (const QString& file : files) {
        const QString code = file.chopped(int(qstrlen(".traineddata")));
        if (code != QLatin1String("osd"))
            tags.append(tagOf(code));
    }
    std::sort(tags.begin(), tags.end());
    return tags;
}

TextRecognition::Result TextRecognition::recognize(const QImage& image,
                                                   const QStringList& languages,
                                                   const Options& options) const
{
    QStringList codes;
    for (const QString& tag : languages)
        codes.append(codeOf(tag));
    const QByteArray language =
        codes.isEmpty() ? QByteArrayLiteral("eng") : codes.join(u'+').toUtf8();
    const TextRecognitionApi* ocr = loadModule<TextRecognitionApi>("ocr");
    if (!ocr)
        return {{}, QStringLiteral("Text recognition is not available: its module is missing.")};
    TextRecognitionApi::Reading reading =
        ocr->recognize(image, QFile::encodeName(folder()), language, options.dictionaries);
    switch (reading.failure) {
    case TextRecognitionApi::Failure::none:
        break;
    case TextRecognitionApi::Failure::start:
        return {{}, QStringLiteral("The text recognition could not start.")};
    case TextRecognitionApi::Failure::recognize:
        return {{}, QStringLiteral("The text recognition failed.")};
    }
    return {std::move(reading.lines), std::nullopt};
}

std::optional<QString> TextRecognition::pdfText(const QString& path)
{
    const PdfApi* pdf = loadModule<PdfApi>("pdf");
    if (!pdf)
        return std::nullopt;
    return pdf->text(path);
}

std::optional<QImage> TextRecognition::pdfPage(const QString& path, int page, double dpi)
{
    const PdfApi* pdf = loadModule<PdfApi>("pdf");
    if (!pdf)
        return std::nullopt;
    return pdf->page(path, page, dpi, kMaxRender);
}

void TextRecognition::preparePdf()
{
    (void)QtConcurrent::run([] { (void)loadModule<PdfApi>("pdf"); });
}

std::optional<QImage> TextRecognition::imageFile(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}
