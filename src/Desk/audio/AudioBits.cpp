#include "Desk/audio/AudioBits.h"

#include <algorithm>
#include <cmath>

namespace AudioBits {

namespace {

// Each frame's mean over its channels, `sample(frame, channel)` reading one.
template <typename Sample>
std::optional<AudioBuffer> meanOf(std::size_t frames, int channels, quint32 rate, Sample sample)
{
    if (frames == 0 || channels < 1)
        return std::nullopt;
    AudioBuffer out{.rate = rate,
                    .channels = 1,
                    .layout = AudioBuffer::Layout::planar,
                    .samples = std::vector<float>(frames)};
    for (std::size_t f = 0; f < frames; ++f) {
        float sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += sample(f, c);
        out.samples[f] = sum / float(channels);
    }
    return out;
}

} // namespace

std::optional<AudioBuffer> mono(const AudioBuffer& buffer)
{
    return meanOf(buffer.frames(), buffer.channels, buffer.rate,
                  [&buffer](std::size_t f, int c) { return buffer.sample(f, c); });
}

std::optional<AudioBuffer> mono(const float* interleaved, std::size_t frames, int channels,
                                quint32 rate)
{
    if (!interleaved)
        return std::nullopt;
    return meanOf(frames, channels, rate, [interleaved, channels](std::size_t f, int c) {
        return interleaved[f * std::size_t(channels) + std::size_t(c)];
    });
}

float db(const AudioBuffer& buffer)
{
    constexpr float floor = -160;
    const std::size_t frames = buffer.frames();
    if (frames == 0)
        return floor;
    double squares = 0;
    for (std::size_t f = 0; f < frames; ++f) {
        const double s = buffer.sample(f, 0);
        squares += s * s;
    }
    const double mean = squares / double(frames);
    if (!(mean > 0))
        return floor;
    return std::max(float(20 * std::log10(std::sqrt(mean))), floor);
}

} // namespace AudioBits
