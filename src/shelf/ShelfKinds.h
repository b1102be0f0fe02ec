#pragma once

#include <QString>

// What a shelf file is, by its name's extension (case-insensitive), as the
// file actions, the text reader and the tile menu all tell it.
namespace ShelfKinds {
// A type that is or inherits "application/pdf".
bool isPDF(const QString& path);
// A type whose name begins with "image/"; an unknown extension is no image.
bool isImage(const QString& path);
} // namespace ShelfKinds
