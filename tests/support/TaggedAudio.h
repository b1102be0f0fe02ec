#pragma once

// Small music files with pictures in their tags, written byte by byte, so
// that no sample file is needed and the reader meets bytes that no tag
// library of ours wrote.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>

#include <cstdint>

namespace TaggedAudio {

struct Picture
{
    QByteArray data;
    int type = 3; // 3 is the front cover, 0 any other picture
    QByteArray mime = "image/png";
};

inline QByteArray png(const QColor& colour, int side = 16)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline QByteArray bigEndian(std::uint64_t value, int bytes)
{
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xFF));
    return out;
}

// An ID3v2.3 tag of APIC frames before three silent MPEG-1 Layer III frames
// (128 kbit/s, 44.1 kHz, 417 bytes each).
inline QByteArray mp3(const QList<Picture>& pictures)
{
    QByteArray frames;
    for (const Picture& p : pictures) {
        const QByteArray body = QByteArray(1, '\0') + p.mime + '\0' + char(p.type) + '\0' + p.data;
        frames += "APIC" + bigEndian(std::uint64_t(body.size()), 4) + QByteArray(2, '\0') + body;
    }
    const auto n = std::uint32_t(frames.size());
    QByteArray tag = QByteArray("ID3\x03\x00\x00", 6);
    for (int shift : {21, 14, 7, 0}) // the tag's size in 7-bit bytes
        tag.append(char((n >> shift) & 0x7F));
    QByteArray audio;
    for (int i = 0; i < 3; ++i)
        audio += QByteArray("\xFF\xFB\x90\x00", 4) + QByteArray(413, '\0');
    return tag + frames + audio;
}

// The picture structure of FLAC, which Vorbis and Opus comments carry too.
inline QByteArray flacPicture(const Picture& p)
{
    return bigEndian(std::uint64_t(p.type), 4) + bigEndian(std::uint64_t(p.mime.size()), 4) +
           p.mime + bigEndian(0, 4) + bigEndian(16, 4) + bigEndian(16, 4) + bigEndian(24, 4) +
           bigEndian(0, 4) + bigEndian(std::uint64_t(p.data.size()), 4) + p.data;
}

// "fLaC", its stream information (44.1 kHz, mono, 16 bits) and one picture
// block per picture; no audio frames.
inline QByteArray flac(const QList<Picture>& pictures)
{
    QByteArray info = bigEndian(4096, 2) + bigEndian(4096, 2) + bigEndian(0, 3) + bigEndian(0, 3);
    // 20 bits of sample rate, 3 of channels − 1, 5 of bits − 1, 36 of samples
    info += bigEndian(
        (std::uint64_t(44100) << 44) | (std::uint64_t(0) << 41) | (std::uint64_t(15) << 36), 8);
    info += QByteArray(16, '\0'); // MD5 of the audio
    QByteArray out = "fLaC";
    out += char(pictures.isEmpty() ? 0x80 : 0x00) + bigEndian(std::uint64_t(info.size()), 3) + info;
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        const QByteArray block = flacPicture(pictures[i]);
        const char head = char(6 | (i + 1 == pictures.size() ? 0x80 : 0));
        out += head + bigEndian(std::uint64_t(block.size()), 3) + block;
    }
    return out;
}

} // namespace TaggedAudio
