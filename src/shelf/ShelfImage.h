#pragma once

#include <QImage>
#include <QString>

#include <optional>

// The first image of a picture file with its orientation applied: Qt's
// readers, and libheif (a module loaded on first use) for HEIF and HEIC,
// which Qt does not read.
namespace ShelfImage {
std::optional<QImage> load(const QString& path);
} // namespace ShelfImage
