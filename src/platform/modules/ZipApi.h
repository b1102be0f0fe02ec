#pragma once

#include <QString>

// Zip archives (libzip), behind platform/files/FileOps. Errors are errno values, 0
// is success, as FileOps answers them.
struct ZipApi
{
    static constexpr int version = 1;

    // An archive of `item` at `output`, the item itself the top entry; links
    // stay link entries. EIO when the library gives no errno.
    virtual int zip(const QString& item, const QString& output) = 0;
    // The archive open at `archiveFd` unpacked into `into` under the one top
    // folder `top`, as FileOps::unpackZip describes.
    virtual int unpack(int archiveFd, const QString& into, const QString& top) = 0;

    virtual ~ZipApi() = default;
};
