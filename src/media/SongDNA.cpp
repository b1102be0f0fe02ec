#include "media/SongDNA.h"

#include <QByteArray>

#include <cmath>

namespace {

// FNV-1a: stable across runs and builds, unlike qHash's seeded hash.
std::uint64_t fnv(const QByteArray& bytes)
{
    std::uint64_t h = 1469598103934665603ull;
    for (const char c : bytes) {
        h ^= std::uint8_t(c);
        h *= 1099511628211ull;
    }
    return h;
}

double unit(std::uint64_t bits) // 0…1 from ten bits
{
    return double(bits % 1024) / 1023;
}

} // namespace

SongDNA SongDNA::of(const QString& key)
{
    const std::uint64_t h = fnv(key.toUtf8());
    return {.bpm = 86 + double((h >> 3) % 47),
            .swing = 0.12 * unit(h >> 13),
            .energy = 0.55 + 0.45 * unit(h >> 23),
            .sixteenths = ((h >> 33) & 1) != 0,
            .seed = h};
}

double SongDNA::bass(double t) const
{
    const double b = beat();
    return energy * std::exp(-12 * (t - b * std::floor(t / b)));
}
