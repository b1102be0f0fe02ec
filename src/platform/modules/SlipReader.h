#pragma once

#include <QFuture>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

class TextRecognition;

// The text lines of a picture or of a PDF's first page, read on this computer.
// It knows nothing of what the lines say: slips and dated invitations are
// read with it alike.
namespace SlipReader {

// The recognition languages asked for, in this order, when installed.
inline const QStringList kWanted = {QStringLiteral("en-US"), QStringLiteral("fr-FR"),
                                    QStringLiteral("ar-SA")};

// The file as one picture: page 0 of a PDF (by the name's extension) at twice
// its size, else the picture itself; none when neither can be had.
std::optional<QImage> image(const QString& path);
// The wanted languages that `supported` holds, as its tags, in the wanted order.
QStringList languages(const QStringList& supported);
// An open dialog's filter for what image() takes: the pictures Qt reads, and PDF.
QString nameFilter();
// Blocking: one line per recognised text line, in reading order; none when
// the file gives no picture, empty when the recognition fails.
std::optional<QStringList> readPicture(const QString& path, const TextRecognition& engine);
// readPicture(), empty when the file gives no picture.
QStringList read(const QString& path, const TextRecognition& engine);
// read() with the system's engine on a worker thread; the future finishes
// once, with the lines.
QFuture<QStringList> lines(const QString& path);

} // namespace SlipReader
