#include "platform/modules/ModuleEntry.h"
#include "platform/modules/PdfApi.h"

#include <QStringList>

#include <poppler/qt6/poppler-qt6.h>

#include <algorithm>
#include <memory>

namespace {

std::unique_ptr<Poppler::Document> open(const QString& path)
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || document->isLocked())
        return nullptr;
    return document;
}

// Each call opens the document anew, so any thread may call.
struct Pdf final : PdfApi
{
    std::optional<QString> text(const QString& path) const override
    {
        const std::unique_ptr<Poppler::Document> document = open(path);
        if (!document)
            return std::nullopt;
        QStringList pages;
        for (int i = 0; i < document->numPages(); ++i) {
            std::unique_ptr<Poppler::Page> page = document->page(i);
            if (page)
                pages.append(page->text(QRectF()));
        }
        return pages.join(u'\n');
    }

    std::optional<QImage> page(const QString& path, int page, double dpi,
                               int maxSide) const override
    {
        const std::unique_ptr<Poppler::Document> document = open(path);
        if (!document || page < 0 || page >= document->numPages())
            return std::nullopt;
        std::unique_ptr<Poppler::Page> one = document->page(page);
        if (!one)
            return std::nullopt;
        const QSizeF points = one->pageSizeF();
        const double longer = std::max(points.width(), points.height());
        if (longer <= 0 || dpi <= 0)
            return std::nullopt;
        // a point is 1/72 inch; half a pixel spare, as the renderer rounds up
        const double resolution = std::min(dpi, (maxSide - 0.5) * 72.0 / longer);
        document->setRenderHint(Poppler::Document::Antialiasing);
        document->setRenderHint(Poppler::Document::TextAntialiasing);
        QImage image = one->renderToImage(resolution, resolution);
        if (image.isNull())
            return std::nullopt;
        return image;
    }
};

Pdf pdf;

} // namespace

OMBRY_MODULE_ENTRY(pdf, PdfApi, pdf)
