#pragma once

#include <QtGlobal>

#include <cstddef>
#include <vector>

// Float PCM as the audio kit hands it around: samples of -1…1 at `rate` Hz,
// either frame by frame (interleaved) or channel by channel (planar).
struct AudioBuffer
{
    enum class Layout { interleaved, planar };

    quint32 rate = 0; // Hz
    int channels = 0;
    Layout layout = Layout::interleaved;
    std::vector<float> samples;

    std::size_t frames() const { return channels > 0 ? samples.size() / std::size_t(channels) : 0; }
    std::size_t at(std::size_t frame, int channel) const
    {
        return layout == Layout::interleaved ? frame * std::size_t(channels) + std::size_t(channel)
                                             : std::size_t(channel) * frames() + frame;
    }
    float sample(std::size_t frame, int channel) const { return samples[at(frame, channel)]; }

    bool operator==(const AudioBuffer&) const = default;
};
