#pragma once

#include "media/SongDNA.h"

#include <QString>

#include <vector>

// Where a baked loop is joined at a time: the next sample slot at or after
// the time, when that slot begins, and its offset into the loop.
namespace Groove {
struct Entry
{
    double begin = 0;
    double offset = 0;
    int slot = 0;
    bool operator==(const Entry&) const = default;
};
Entry entry(double at, double bar, int samples);
} // namespace Groove

// The simulated spectrum: n bars, each a spring chasing a target made from
// the track's groove while playing, breathing out one after another to its
// rest when paused. Heights stay within 0.08…1. The fields are open so that
// a check can set up any state.
struct SpectrumSim
{
    int n = 12;
    bool peakHold = false;
    double amplitude = 1;
    double timeScale = 1; // a time t of the caller is t / timeScale here
    SongDNA dna;
    std::vector<double> x;    // heights
    std::vector<double> v;    // velocities, heights a second
    std::vector<double> caps; // peak caps, with peakHold
    bool playing = false;
    bool settled = true;
    std::vector<double> rests;    // each bar's resting height
    std::vector<double> exhaleAt; // when each bar starts down after a pause
    std::vector<double> kicks;    // times of kicks still ringing
    double last = 0;              // the last time stepped to

    static constexpr double minHeight = 0.08;
    static constexpr double maxHeight = 1;
    static constexpr double samples = 17; // a baked loop's samples, first = last

    SpectrumSim() = default;
    SpectrumSim(int bars, const QString& key, bool peakHold = false);

    // Advances to the caller's time t; true when every bar rests.
    bool step(double t);
    void kick(double t);
    void setPlaying(bool on, double t);

    // A bar's groove level (0…1) at a time, the target while playing.
    double groove(int bar, double t) const;

    struct Baked
    {
        std::vector<std::vector<double>> values; // per bar, 17 samples
        double duration = 0;                     // seconds of one loop
    };
    // One loop of the track's groove per bar (four beats).
    static Baked bakeAll(const QString& key, int bars);
};
