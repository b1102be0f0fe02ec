#pragma once

#include <cstddef>
#include <memory>

// AAC in an MPEG-4 audio file (.m4a), encoded from mono float samples into a
// descriptor the caller opened. Not thread-safe: one thread writes.
class AacFile
{
public:
    struct Format
    {
        int rate = 48000;    // Hz
        int bitRate = 48000; // bit/s
    };

    // Takes the descriptor, which it closes; nothing when the encoder or the
    // container cannot start (the descriptor is closed then too).
    static std::unique_ptr<AacFile> create(int fd, const Format& format);
    ~AacFile();
    AacFile(const AacFile&) = delete;
    AacFile& operator=(const AacFile&) = delete;

    // Samples of -1…1; false once the encoder or the disk refused.
    bool write(const float* samples, std::size_t count);
    // Drains the encoder and writes the trailer; the file is complete on disk
    // when this returns true.
    bool finish();

private:
    struct Private;
    explicit AacFile(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};
