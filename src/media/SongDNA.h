#pragma once

#include <QString>

#include <cstdint>

// A track's rhythm signature, made from its key alone, so that the same
// track always grooves the same way on every screen.
struct SongDNA
{
    double bpm = 110;  // 86…132
    double swing = 0;  // 0…0.12 of a beat on the off-beats
    double energy = 1; // 0.55…1
    bool sixteenths = false;
    std::uint64_t seed = 0;

    static SongDNA of(const QString& key);
    double beat() const { return 60 / bpm; } // seconds
    // The bass energy at a time: a decaying kick on every beat.
    double bass(double t) const;
    bool operator==(const SongDNA&) const = default;
};
