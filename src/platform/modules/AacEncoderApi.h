#pragma once

#include <cstddef>
#include <memory>

// The AAC encoder and MPEG-4 muxer behind platform/modules/AacFile.
struct AacEncoderApi
{
    static constexpr int version = 1;

    // One file being written; one thread writes.
    struct Writer
    {
        // Samples of -1…1; false once the encoder or the disk refused.
        virtual bool write(const float* samples, std::size_t count) = 0;
        // Drains the encoder and writes the trailer.
        virtual bool finish() = 0;
        virtual ~Writer() = default;
    };

    // Takes the descriptor, which it closes; null when the encoder or the
    // container cannot start.
    virtual std::unique_ptr<Writer> create(int fd, int rate, int bitRate) = 0;
    virtual ~AacEncoderApi() = default;
};
