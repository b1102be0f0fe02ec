#include "media/SpectrumSim.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Groove {

Entry entry(double at, double bar, int samples)
{
    if (bar <= 0 || samples <= 0)
        return {};
    const double k = std::ceil(at / bar * samples);
    const int slot = int(std::fmod(k, samples));
    return {.begin = bar * k / samples, .offset = bar * slot / samples, .slot = slot};
}

} // namespace Groove

namespace {

constexpr double kRiseK = 1024, kRiseC = 38.4; // chasing up: quick and firm
constexpr double kFallK = 121, kFallC = 19.8;  // falling: slow and soft
constexpr double kMaxDt = 1.0 / 240;           // seconds per integration step
constexpr double kLand = 0.02;          // a breathed-out bar this close to its rest lands on it
constexpr double kLandV = 0.5;          // … unless it still moves faster than this
constexpr double kKickV = 5;            // the spark's push on the bass, heights a second
constexpr double kExhaleStagger = 0.03; // seconds between bars breathing out

double seeded(std::uint64_t seed, int i, int salt) // 0…1
{
    std::uint64_t h = seed ^ (std::uint64_t(i + 1) * 0x9E3779B97F4A7C15ull) ^ std::uint64_t(salt);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    return double(h % 10007) / 10006;
}

} // namespace

SpectrumSim::SpectrumSim(int bars, const QString& key, bool hold)
    : n(std::max(bars, 1))
    , peakHold(hold)
    , dna(SongDNA::of(key))
{
    x.assign(std::size_t(n), minHeight);
    v.assign(std::size_t(n), 0);
    caps.assign(std::size_t(n), minHeight);
    rests.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) // a low slope from the bass down
        rests[std::size_t(i)] = minHeight + 0.06 * (1 - double(i) / n);
    exhaleAt.assign(std::size_t(n), 0);
}

double SpectrumSim::groove(int bar, double t) const
{
    const double beat = dna.beat();
    const double loop = 4 * beat;
    const double phase = t - loop * std::floor(t / loop);   // seconds into the loop
    const double share = n > 1 ? double(bar) / (n - 1) : 0; // 0 bass … 1 treble
    // the kick lives low, the hats high; off-beats lean late by the swing
    const double kick = dna.bass(phase) / std::max(dna.energy, 1e-9);
    const double sub = dna.sixteenths ? beat / 4 : beat / 2;
    const double late = dna.swing * beat;
    const double inSub = phase - sub * std::floor(phase / sub);
    const double hat =
        std::exp(-18 * std::max(0.0, inSub - late * (std::fmod(phase / sub, 2) >= 1)));
    const double turns = 1 + std::floor(seeded(dna.seed, bar, 1) * 3);
    const double wave = 0.5 + 0.5 * std::sin(2 * std::numbers::pi *
                                             (turns * phase / loop + seeded(dna.seed, bar, 2)));
    const double level = (1 - share) * kick + share * 0.8 * hat + 0.35 * wave;
    return std::clamp(dna.energy * amplitude * level * (0.9 - 0.4 * share) + 0.1, 0.0, 1.0);
}

void SpectrumSim::kick(double t)
{
    kicks.push_back(t / timeScale);
    settled = false;
    // the spark pushes the bass at once and leaves the treble alone
    if (v.size() != std::size_t(n))
        return;
    for (int i = 0; i < n; ++i) {
        const double share = n > 1 ? double(i) / (n - 1) : 0;
        v[std::size_t(i)] += kKickV * dna.energy * (1 - share) * (1 - share);
    }
}

void SpectrumSim::setPlaying(bool on, double t)
{
    if (on == playing)
        return;
    playing = on;
    settled = false;
    if (on)
        return;
    const double s = t / timeScale;
    for (int i = 0; i < n; ++i)
        exhaleAt[std::size_t(i)] = s + (n - 1 - i) * kExhaleStagger;
}

bool SpectrumSim::step(double t)
{
    const double now = t / timeScale;
    // after a long gap (hidden, asleep) the bars go on from the present
    double s = std::max(last, now - 0.25);
    const auto fits = [this](const std::vector<double>& f) { return f.size() == std::size_t(n); };
    if (!fits(x) || !fits(v) || !fits(rests) || !fits(exhaleAt) || !fits(caps))
        return settled;
    while (s < now) {
        const double dt = std::min(kMaxDt, now - s);
        s += dt;
        kicks.erase(std::remove_if(kicks.begin(), kicks.end(), [s](double k) { return s - k > 1; }),
                    kicks.end());
        for (std::size_t i = 0; i < std::size_t(n); ++i) {
            double target = rests[i];
            if (playing) {
                target = minHeight + (maxHeight - minHeight) * groove(int(i), s);
                for (const double k : kicks)
                    if (s >= k)
                        target += 0.3 * dna.energy * std::exp(-12 * (s - k));
            } else if (s < exhaleAt[i]) {
                target = x[i]; // still holding its breath
            }
            target = std::clamp(target, minHeight, maxHeight);
            const bool chase = x[i] < target || v[i] > 0;
            const double k = chase ? kRiseK : kFallK;
            const double c = chase ? kRiseC : kFallC;
            v[i] += (k * (target - x[i]) - c * v[i]) * dt; // velocity first
            x[i] += v[i] * dt;
            if (x[i] >= maxHeight) {
                x[i] = maxHeight;
                v[i] = std::min(v[i], 0.0);
            } else if (x[i] <= minHeight) {
                x[i] = minHeight;
                v[i] = std::max(v[i], 0.0);
            }
            // a bar that has breathed out stops dead on its rest
            if (!playing && s >= exhaleAt[i] && std::abs(x[i] - rests[i]) < kLand &&
                std::abs(v[i]) < kLandV) {
                x[i] = rests[i];
                v[i] = 0;
            }
            caps[i] = peakHold ? std::max(x[i], caps[i] - 0.6 * dt) : x[i];
        }
    }
    last = std::max(last, now);
    if (playing || !kicks.empty())
        return settled = false;
    bool rest = true;
    for (std::size_t i = 0; i < std::size_t(n); ++i)
        rest = rest && x[i] == rests[i] && v[i] == 0;
    settled = rest;
    return rest;
}

SpectrumSim::Baked SpectrumSim::bakeAll(const QString& key, int bars)
{
    const SpectrumSim sim(bars, key);
    Baked out;
    out.duration = 240 / sim.dna.bpm;
    const int count = int(samples);
    out.values.resize(std::size_t(sim.n));
    for (int b = 0; b < sim.n; ++b) {
        std::vector<double>& row = out.values[std::size_t(b)];
        for (int j = 0; j < count; ++j)
            row.push_back(sim.groove(b, out.duration * j / (count - 1)));
        row.back() = row.front(); // the loop closes exactly
    }
    return out;
}
