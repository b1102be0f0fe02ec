#pragma once

#include <QImage>
#include <QString>

#include <optional>

// The PDF reader's face in libombry_pdf.so (poppler): a document's text layer
// and its pages as pictures. Apart from text recognition, so that showing a
// PDF's pages maps no recogniser.
struct PdfApi
{
    static constexpr int version = 1;

    // Every page's text, one page a line break apart; none when the document
    // cannot be opened or is locked.
    virtual std::optional<QString> text(const QString& path) const = 0;
    // Page `page` (0 is the first) at `dpi`, scaled down so that its longer
    // side stays under `maxSide` px; none without a readable document or page.
    virtual std::optional<QImage> page(const QString& path, int page, double dpi,
                                       int maxSide) const = 0;

    virtual ~PdfApi() = default;
};
