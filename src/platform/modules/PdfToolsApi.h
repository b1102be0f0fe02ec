#pragma once

#include <QString>

#include <functional>
#include <vector>

// PDF rewriting and merging (qpdf), behind the shelf's PDF actions. Nothing
// is thrown across it: a failure is the answer.
struct PdfToolsApi
{
    static constexpr int version = 1;

    // Whether `path` opens as a PDF.
    virtual bool opens(const QString& path) = 0;
    // `path` rewritten at `output` with its images optimised, its streams
    // recompressed at the highest level and its objects in streams; false when
    // that could not be written.
    virtual bool compress(const QString& path, const QString& output) = 0;
    // A writer of one PDF with the pages of `paths` in their order, which says
    // whether it could write it at the path it is given; the sources stay open
    // while it lives. Empty when one of them does not open.
    virtual std::function<bool(const QString& output)>
    merger(const std::vector<QString>& paths) = 0;

    virtual ~PdfToolsApi() = default;
};
