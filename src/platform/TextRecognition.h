#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Text out of images and PDFs, in-process: tesseract's LSTM engine for
// images, poppler for a PDF's text layer. Blocking; safe on any thread, each
// call with an engine of its own.
class TextRecognition
{
public:
    // Over tesseract's data folder: `dataPath`, else TESSDATA_PREFIX, else
    // the system's.
    explicit TextRecognition(QString dataPath = {});

    // The installed languages as language tags ("ar", "fr-FR", "en-US"; a
    // language without a known tag keeps tesseract's code), sorted.
    QStringList supportedLanguages() const;

    // One recognised line of text, in reading order.
    struct Result
    {
        std::vector<QString> lines;
        std::optional<QString> error; // the engine could not run
    };
    // `languages` as tags out of supportedLanguages(); empty for the engine's default.
    Result recognize(const QImage& image, const QStringList& languages) const;

    // The whole text of a PDF, every page; none when it cannot be opened.
    static std::optional<QString> pdfText(const QString& path);

private:
    QString folder() const;

    QString m_dataPath;
};
