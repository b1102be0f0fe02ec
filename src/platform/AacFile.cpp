#include "platform/AacFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}

#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <vector>

namespace {

constexpr int ioBufferSize = 32 * 1024;

int writeOut(void* opaque, uint8_t* buf, int size)
{
    const int fd = *static_cast<int*>(opaque);
    int done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, buf + done, std::size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return AVERROR(EIO);
        done += int(n);
    }
    return size;
}

// The muxer goes back to fill in the sizes once the samples are written.
int64_t seekOut(void* opaque, int64_t offset, int whence)
{
    const int fd = *static_cast<int*>(opaque);
    if (whence & AVSEEK_SIZE) {
        const off_t here = ::lseek(fd, 0, SEEK_CUR);
        const off_t end = ::lseek(fd, 0, SEEK_END);
        ::lseek(fd, here, SEEK_SET);
        return end;
    }
    const off_t at = ::lseek(fd, offset, whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : at;
}

} // namespace

struct AacFile::Private
{
    int fd = -1;
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    std::vector<float> held; // samples short of one encoder frame
    int64_t pts = 0;
    bool headerWritten = false;
    bool failed = false;

    ~Private()
    {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        avformat_free_context(format);
        if (fd >= 0)
            ::close(fd);
    }

    bool open(const Format& f)
    {
        const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!aac || avformat_alloc_output_context2(&format, nullptr, "ipod", nullptr) < 0)
            return false;
        codec = avcodec_alloc_context3(aac);
        if (!codec)
            return false;
        codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
        codec->sample_rate = f.rate;
        codec->bit_rate = f.bitRate;
        codec->time_base = AVRational{1, f.rate};
        av_channel_layout_default(&codec->ch_layout, 1);
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(codec, aac, nullptr) < 0)
            return false;

        stream = avformat_new_stream(format, nullptr);
        if (!stream || avcodec_parameters_from_context(stream->codecpar, codec) < 0)
            return false;
        stream->time_base = codec->time_base;

        auto* buffer = static_cast<unsigned char*>(av_malloc(ioBufferSize));
        io = buffer ? avio_alloc_context(buffer, ioBufferSize, 1, &fd, nullptr, writeOut, seekOut)
                    : nullptr;
        if (!io) {
            av_free(buffer);
            return false;
        }
        format->pb = io;
        if (avformat_write_header(format, nullptr) < 0)
            return false;
        headerWritten = true;

        frame = av_frame_alloc();
        packet = av_packet_alloc();
        return frame && packet;
    }

    int frameSize() const { return codec->frame_size > 0 ? codec->frame_size : 1024; }

    bool encode(const float* samples, int count)
    {
        av_frame_unref(frame);
        frame->nb_samples = count;
        frame->format = codec->sample_fmt;
        frame->sample_rate = codec->sample_rate;
        if (av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout) < 0 ||
            av_frame_get_buffer(frame, 0) < 0)
            return false;
        std::copy(samples, samples + count, reinterpret_cast<float*>(frame->data[0]));
        frame->pts = pts;
        pts += count;
        return send(frame);
    }

    // One frame in, or none to drain; every packet ready goes to the file.
    bool send(AVFrame* in)
    {
        if (avcodec_send_frame(codec, in) < 0)
            return false;
        for (;;) {
            const int got = avcodec_receive_packet(codec, packet);
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return true;
            if (got < 0)
                return false;
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(format, packet) < 0)
                return false;
        }
    }
};

std::unique_ptr<AacFile> AacFile::create(int fd, const Format& format)
{
    // the library's notes would go to stderr on every clip
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_ERROR); });
    auto d = std::make_unique<Private>();
    d->fd = fd;
    if (!d->open(format))
        return nullptr;
    return std::unique_ptr<AacFile>(new AacFile(std::move(d)));
}

AacFile::AacFile(std::unique_ptr<Private> p)
    : d(std::move(p))
{}

AacFile::~AacFile() = default;

bool AacFile::write(const float* samples, std::size_t count)
{
    if (d->failed)
        return false;
    d->held.insert(d->held.end(), samples, samples + count);
    const std::size_t size = std::size_t(d->frameSize());
    std::size_t used = 0;
    while (d->held.size() - used >= size) {
        if (!d->encode(d->held.data() + used, int(size))) {
            d->failed = true;
            return false;
        }
        used += size;
    }
    d->held.erase(d->held.begin(), d->held.begin() + std::ptrdiff_t(used));
    return true;
}

bool AacFile::finish()
{
    if (!d->headerWritten)
        return false;
    if (!d->failed && !d->held.empty()) {
        // The encoder takes a short last frame only when it says so.
        if (!(d->codec->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME))
            d->held.resize(std::size_t(d->frameSize()), 0.0f);
        d->failed = !d->encode(d->held.data(), int(d->held.size()));
        d->held.clear();
    }
    if (!d->failed)
        d->failed = !d->send(nullptr);
    const bool trailer = av_write_trailer(d->format) == 0;
    d->headerWritten = false;
    avio_flush(d->io);
    return trailer && !d->failed;
}
