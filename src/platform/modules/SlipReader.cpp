#include "platform/modules/SlipReader.h"

#include "base/Once.h"
#include "platform/modules/TextRecognition.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPromise>
#include <QtConcurrent>

#include <memory>

namespace SlipReader {

namespace {

constexpr double kPageDpi = 144; // twice a PDF's own 72 points per inch

} // namespace

std::optional<QImage> image(const QString& path)
{
    if (QFileInfo(path).suffix().toLower() == QLatin1String("pdf"))
        return TextRecognition::pdfPage(path, 0, kPageDpi);
    return TextRecognition::imageFile(path);
}

QStringList languages(const QStringList& supported)
{
    QStringList out;
    for (const QString& wanted : kWanted) {
        const QString prefix = wanted.left(2);
        for (const QString& tag : supported)
            if (tag.left(2) == prefix && (tag.size() == 2 || tag.at(2) == u'-')) {
                out.append(tag);
                break;
            }
    }
    return out;
}

QString nameFilter()
{
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    patterns << QStringLiteral("*.pdf");
    return QStringLiteral("Images and PDF (") + patterns.join(u' ') + u')';
}

std::optional<QStringList> readPicture(const QString& path, const TextRecognition& engine)
{
    const std::optional<QImage> picture = image(path);
    if (!picture || picture->isNull())
        return std::nullopt;
    const TextRecognition::Result result =
        engine.recognize(*picture, languages(engine.supportedLanguages()), {.dictionaries = false});
    QStringList out;
    if (result.error)
        return out;
    for (const QString& line : result.lines)
        out.append(line);
    return out;
}

QStringList read(const QString& path, const TextRecognition& engine)
{
    return readPicture(path, engine).value_or(QStringList());
}

QFuture<QStringList> lines(const QString& path)
{
    auto promise = std::make_shared<QPromise<QStringList>>();
    promise->start();
    QFuture<QStringList> future = promise->future();
    // the lines or, should the engine throw, nothing: whichever comes first
    auto once = std::make_shared<Once<QStringList>>([promise](QStringList lines) {
        promise->addResult(std::move(lines));
        promise->finish();
    });
    (void)QtConcurrent::run([path, once] {
        try {
            once->resume(read(path, TextRecognition()));
        } catch (...) {
            once->resume({});
        }
    });
    return future;
}

} // namespace SlipReader
