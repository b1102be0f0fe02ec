#pragma once

#include "platform/audio/AudioBuffer.h"

#include <optional>

// The small sums every listener of the audio kit shares.
namespace AudioBits {

// One channel holding each frame's mean over the channels, at the same rate;
// none for a buffer without frames.
std::optional<AudioBuffer> mono(const AudioBuffer& buffer);
// The same of `frames` interleaved frames of `channels` samples each.
std::optional<AudioBuffer> mono(const float* interleaved, std::size_t frames, int channels,
                                quint32 rate);
// The first channel's RMS level in dB, never below -160 (silence and an
// empty buffer); a steady amplitude of 0.1 reads -20.
float db(const AudioBuffer& buffer);

} // namespace AudioBits
