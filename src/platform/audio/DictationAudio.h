#pragma once

#include "platform/audio/AudioInput.h"

#include <cstdint>
#include <vector>

// The way from any source to the recogniser, which takes 16 kHz mono only,
// for the dictation and the speech service alike:
// the channels are mixed down, then the rate is changed by linear
// interpolation, carried across fragments so that a stream and a file in
// pieces give the same samples.
class DictationAudio
{
public:
    explicit DictationAudio(const AudioInput::Format& from);

    // Appends to `out` the 16 kHz mono samples of `frames` (interleaved, in
    // the source's format).
    void convert(const std::vector<int16_t>& frames, std::vector<int16_t>& out);

private:
    int m_rate;
    int m_channels;
    double m_step;         // input frames per output sample
    double m_next = 0;     // the next output's place, in input frames since the start
    qint64 m_consumed = 0; // input frames before the current fragment
    int16_t m_last = 0;    // the frame before the current fragment, mixed
};
