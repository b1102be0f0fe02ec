#pragma once

#include <QImage>
#include <QString>

#include <vector>

// What the shelf's own preview window shows of one file: an image as Qt's
// readers (and libheif) give it, the first pages of a PDF, or the start of a
// plain-text file. Anything else is left to the file's default application.
namespace ShelfPreview {

enum class Kind { image, pdf, text, other };

struct Content
{
    Kind kind = Kind::other;
    std::vector<QImage> pictures; // the image, or the pages in order
    QString text;
};

constexpr int kPages = 3;                 // pages of a PDF shown
constexpr double kPageDpi = 144;          // two pixels a point
constexpr int kLongestSide = 2400;        // px an image is kept at, at most
constexpr qint64 kTextBytes = 256 * 1024; // of a text file read

// Images and PDFs by the name, as the tile menu tells them; text by its type,
// which looks at the content when the name says nothing.
Kind kindOf(const QString& path);

// Blocking, for a worker thread. A file that gives nothing to show (an image
// that does not read, a PDF without a page) comes back as other.
Content load(const QString& path);

} // namespace ShelfPreview
