#include "platform/audio/DictationAudio.h"

#include "platform/modules/SpeechRecognizer.h"

#include <algorithm>
#include <cmath>

DictationAudio::DictationAudio(const AudioInput::Format& from)
    : m_rate(std::max(from.rate, 1))
    , m_channels(std::max(from.channels, 1))
    , m_step(double(m_rate) / SpeechRecognizer::sampleRate)
{}

void DictationAudio::convert(const std::vector<int16_t>& frames, std::vector<int16_t>& out)
{
    const std::size_t count = frames.size() / std::size_t(m_channels);
    if (count == 0)
        return;
    std::vector<int16_t> mono(count);
    for (std::size_t f = 0; f < count; ++f) {
        int sum = 0;
        for (int c = 0; c < m_channels; ++c)
            sum += frames[f * std::size_t(m_channels) + std::size_t(c)];
        mono[f] = int16_t(sum / m_channels);
    }
    if (m_rate == SpeechRecognizer::sampleRate) {
        out.insert(out.end(), mono.begin(), mono.end());
        m_consumed += qint64(count);
        m_next = double(m_consumed);
        return;
    }
    // frame i of the whole input: the one before this fragment is m_last
    const auto at = [&](qint64 i) -> double {
        return i < m_consumed ? m_last : mono[std::size_t(i - m_consumed)];
    };
    const qint64 end = m_consumed + qint64(count);
    while (std::floor(m_next) + 1 < double(end)) {
        const qint64 i = qint64(std::floor(m_next));
        const double frac = m_next - double(i);
        const double value = at(i) * (1 - frac) + at(i + 1) * frac;
        out.push_back(int16_t(std::lround(std::clamp(value, -32768.0, 32767.0))));
        m_next += m_step;
    }
    m_consumed = end;
    m_last = mono.back();
}
