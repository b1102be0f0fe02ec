#include "platform/modules/ModuleEntry.h"
#include "platform/modules/PdfToolsApi.h"

#include <QFile>
// no PointerHolder: qpdf's own pointers are std::shared_ptr
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFJob.hh>
#include <qpdf/QPDFLogger.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>

namespace {

std::shared_ptr<QPDFLogger> quietLogger()
{
    auto logger = QPDFLogger::create();
    logger->setInfo(logger->discard());
    logger->setWarn(logger->discard());
    logger->setError(logger->discard());
    return logger;
}

std::unique_ptr<QPDF> openPDF(const QString& path)
{
    try {
        auto pdf = std::make_unique<QPDF>();
        pdf->setLogger(quietLogger());
        pdf->setSuppressWarnings(true);
        pdf->processFile(QFile::encodeName(path).constData());
        return pdf;
    } catch (const std::exception&) {
        return nullptr;
    }
}

using Sources = std::vector<std::unique_ptr<QPDF>>;

bool writeMerged(const Sources& sources, const QString& output)
{
    try {
        QPDF merged;
        merged.setLogger(quietLogger());
        merged.emptyPDF();
        QPDFPageDocumentHelper pages(merged);
        for (const auto& source : sources)
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*source).getAllPages())
                pages.addPage(page, false);
        QPDFWriter writer(merged, QFile::encodeName(output).constData());
        writer.write();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

struct PdfTools final : PdfToolsApi
{
    bool opens(const QString& path) override { return openPDF(path) != nullptr; }

    bool compress(const QString& path, const QString& output) override
    {
        try {
            QPDFJob job;
            job.setLogger(quietLogger());
            job.config()
                ->inputFile(QFile::encodeName(path).toStdString())
                ->outputFile(QFile::encodeName(output).toStdString())
                ->optimizeImages()
                ->recompressFlate()
                ->compressionLevel("9")
                ->objectStreams("generate")
                ->noWarn()
                ->checkConfiguration();
            job.run();
            return job.getExitCode() != QPDFJob::EXIT_ERROR;
        } catch (const std::exception&) {
            return false;
        }
    }

    std::function<bool(const QString& output)> merger(const std::vector<QString>& paths) override
    {
        // every source stays open until the merged file is written
        auto sources = std::make_shared<Sources>();
        for (const QString& path : paths) {
            std::unique_ptr<QPDF> pdf = openPDF(path);
            if (!pdf)
                return {};
            sources->push_back(std::move(pdf));
        }
        return [sources](const QString& output) { return writeMerged(*sources, output); };
    }
};

PdfTools instance;

} // namespace

OMBRY_MODULE_ENTRY(qpdf, PdfToolsApi, instance)
