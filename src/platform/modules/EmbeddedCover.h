#pragma once

#include <QByteArray>
#include <QString>

// The cover a local music file carries in its own tags: ID3v2 pictures in
// MP3, FLAC pictures, Ogg Vorbis and Opus pictures, MP4 "covr". Each call
// reads the file anew and blocks, so it belongs on a worker thread; the
// reader keeps no state and serves any thread.
class EmbeddedCover
{
public:
    virtual ~EmbeddedCover() = default;

    // The reader of the process, made on first use.
    static const EmbeddedCover& shared();

    // The encoded bytes of the file's front cover, else of its first
    // picture, skipping pictures past `maxBytes`; empty when `path` is not a
    // regular file, its format is not one of those above, or it holds no
    // picture.
    virtual QByteArray picture(const QString& path, qint64 maxBytes) const = 0;

protected:
    EmbeddedCover() = default;
};
