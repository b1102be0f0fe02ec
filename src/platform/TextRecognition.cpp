#include "platform/TextRecognition.h"

#include "base/Env.h"

#include <QDir>
#include <QFile>
#include <QImageReader>

#include <poppler/qt6/poppler-qt6.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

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
    const QByteArray data = QFile::encodeName(folder());
    // the word lists load with the model: they can only be left out at start
    std::vector<std::string> names;
    std::vector<std::string> values;
    if (!options.dictionaries) {
        names = {"load_system_dawg", "load_freq_dawg"};
        values = {"0", "0"};
    }
    tesseract::TessBaseAPI api;
    if (api.Init(data.constData(), language.constData(), tesseract::OEM_LSTM_ONLY, nullptr, 0,
                 &names, &values, false) != 0)
        return {{}, QStringLiteral("The text recognition could not start.")};
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    api.SetImage(rgb.constBits(), rgb.width(), rgb.height(), 3, int(rgb.bytesPerLine()));
    if (api.Recognize(nullptr) != 0)
        return {{}, QStringLiteral("The text recognition failed.")};
    Result result;
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it)
        return result;
    do {
        std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
        if (!text)
            continue;
        const QString line = QString::fromUtf8(text.get()).trimmed();
        if (!line.isEmpty())
            result.lines.push_back(line);
    } while (it->Next(tesseract::RIL_TEXTLINE));
    api.End();
    return result;
}

std::optional<QString> TextRecognition::pdfText(const QString& path)
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || document->isLocked())
        return std::nullopt;
    QStringList pages;
    for (int i = 0; i < document->numPages(); ++i) {
        std::unique_ptr<Poppler::Page> page = document->page(i);
        if (page)
            pages.append(page->text(QRectF()));
    }
    return pages.join(u'\n');
}

std::optional<QImage> TextRecognition::pdfPage(const QString& path, int page, double dpi)
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || document->isLocked() || page < 0 || page >= document->numPages())
        return std::nullopt;
    std::unique_ptr<Poppler::Page> one = document->page(page);
    if (!one)
        return std::nullopt;
    const QSizeF points = one->pageSizeF();
    const double longer = std::max(points.width(), points.height());
    if (longer <= 0 || dpi <= 0)
        return std::nullopt;
    // a point is 1/72 inch; half a pixel spare, as the renderer rounds up
    const double resolution = std::min(dpi, (kMaxRender - 0.5) * 72.0 / longer);
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    QImage image = one->renderToImage(resolution, resolution);
    if (image.isNull())
        return std::nullopt;
    return image;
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
