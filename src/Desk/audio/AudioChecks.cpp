#include "Desk/audio/AudioChecks.h"

#include "Desk/audio/AudioBits.h"
#include "Desk/audio/MicRules.h"

#include <cmath>

namespace IdeasMoreSelfTest {

void microphone(const SelfTest::Reporter& report)
{
    using Tries = std::vector<std::optional<quint32>>;
    const bool ok = MicRules::tries(42, false) == Tries{42, std::nullopt} &&
                    MicRules::tries(42, true) == Tries{42} &&
                    MicRules::tries(std::nullopt, false) == Tries{std::nullopt};
    report(QStringLiteral("ideas 1: the mic — the Mac's own first, then the default input; House "
                          "ears never a headset's"),
           ok, {});
}

void mixing(const SelfTest::Reporter& report)
{
    // four stereo frames, every left sample 1 and every right one 0
    const AudioBuffer stereo{.rate = 48000,
                             .channels = 2,
                             .layout = AudioBuffer::Layout::interleaved,
                             .samples = {1, 0, 1, 0, 1, 0, 1, 0}};
    std::optional<AudioBuffer> mono = AudioBits::mono(stereo);
    bool ok = mono && mono->channels == 1 && mono->frames() == 4;
    if (ok) {
        for (const float s : mono->samples)
            ok = ok && std::fabs(s - 0.5f) <= 1e-6f;
        std::fill(mono->samples.begin(), mono->samples.end(), 0.1f);
        ok = ok && std::fabs(AudioBits::db(*mono) - -20.0f) <= 0.01f;
    }
    report(QStringLiteral("ears: two channels become one (their mean), loudness in dB (0.1 is "
                          "−20 dB)"),
           ok, {});
}

} // namespace IdeasMoreSelfTest
