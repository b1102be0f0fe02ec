#include "platform/modules/AacEncoderApi.h"
#include "platform/modules/ModuleEntry.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}

#include <unistd.h>

#include <algorithm>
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

struct AvWriter final : AacEncoderApi::Writer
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

    ~AvWriter() override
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

    bool open(int rate, int bitRate)
    {
        const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!aac || avformat_alloc_output_context2(&format, nullptr, "ipod", nullptr) < 0)
            return false;
        codec = avcodec_alloc_context3(aac);
        if (!codec)
            return false;
        codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
        codec->sample_rate = rate;
        codec->bit_rate = bitRate;
        codec->time_base = AVRational{1, rate};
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

    bool write(const float* samples, std::size_t count) override
    {
        if (failed)
            return false;
        held.insert(held.end(), samples, samples + count);
        const std::size_t size = std::size_t(frameSize());
        std::size_t used = 0;
        while (held.size() - used >= size) {
            if (!encode(held.data() + used, int(size))) {
                failed = true;
                return false;
            }
            used += size;
        }
        held.erase(held.begin(), held.begin() + std::ptrdiff_t(used));
        return true;
    }

    bool finish() override
    {
        if (!headerWritten)
            return false;
        if (!failed && !held.empty()) {
            // The encoder takes a short last frame only when it says so.
            if (!(codec->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME))
                held.resize(std::size_t(frameSize()), 0.0f);
            failed = !encode(held.data(), int(held.size()));
            held.clear();
        }
        if (!failed)
            failed = !send(nullptr);
        const bool trailer = av_write_trailer(format) == 0;
        headerWritten = false;
        avio_flush(io);
        return trailer && !failed;
    }
};

class AvEncoder final : public AacEncoderApi
{
public:
    std::unique_ptr<Writer> create(int fd, int rate, int bitRate) override
    {
        // the library's notes would go to stderr on every clip
        static std::once_flag quiet;
        std::call_once(quiet, [] { av_log_set_level(AV_LOG_ERROR); });
        auto writer = std::make_unique<AvWriter>();
        writer->fd = fd;
        if (!writer->open(rate, bitRate))
            return nullptr;
        return writer;
    }
};

AvEncoder encoder;

} // namespace

OMBRY_MODULE_ENTRY(av, AacEncoderApi, encoder)
