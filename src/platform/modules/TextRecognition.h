#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Text out of images and PDFs, in-process: tesseract's LSTM engine for
// images, poppler for a PDF's text layer and its pages, each in a module
// loaded on first use. Blocking; safe on any thread, each call with an
// engine of its own.
class TextRecognition
{
public:
    // The longest side of a rendered page, px: a huge media box cannot
    // exhaust memory.
    static constexpr int kMaxRender = 8000;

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
    struct Options
    {
        // Off: no word lists correct what is read, so codes and figures stay
        // as they were written.
        bool dictionaries = true;
    };
    // `languages` as tags out of supportedLanguages(); empty for the engine's default.
    Result recognize(const QImage& image, const QStringList& languages,
                     const Options& options) const;
    Result recognize(const QImage& image, const QStringList& languages) const
    {
        return recognize(image, languages, Options{});
    }

    // The whole text of a PDF, every page; none when it cannot be opened.
    static std::optional<QString> pdfText(const QString& path);
    // One page of a PDF (0 is the first) at `dpi`, scaled down when its longer
    // side would pass kMaxRender; none without a readable document or that page.
    static std::optional<QImage> pdfPage(const QString& path, int page, double dpi);
    // Loads the PDF module on a worker, so that a page shown on the GUI
    // thread later does not wait for it.
    static void preparePdf();
    // A picture file as Qt's readers give it, turned upright; none when it is
    // no picture or would pass the readers' allocation limit.
    static std::optional<QImage> imageFile(const QString& path);

private:
    QString folder() const;

    QString m_dataPath;
};
