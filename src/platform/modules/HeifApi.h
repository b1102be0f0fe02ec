#pragma once

#include <QImage>
#include <QString>

// HEIF and HEIC photos (libheif), which Qt does not read.
struct HeifApi
{
    static constexpr int version = 1;

    // The file's primary image with its rotation and mirroring applied; a null
    // image when it cannot be decoded.
    virtual QImage decode(const QString& path) = 0;

    virtual ~HeifApi() = default;
};
