#pragma once

#include "ui/MT.h"

// One animated scalar: a spring toward `target` or an exponential coast, in
// closed form, segment by segment.
struct SpringAxis
{
    struct Mode
    {
        enum class Kind { spring, decay };
        Kind kind = Kind::spring;
        double k = 0;    // decay: rate per second
        double stop = 0; // decay: settled below this speed
        static Mode spring() { return {}; }
        static Mode decay(double k, double stop) { return {Kind::decay, k, stop}; }
        bool isDecay() const { return kind == Kind::decay; }
        bool operator==(const Mode& o) const
        {
            return kind == o.kind && (kind == Kind::spring || (k == o.k && stop == o.stop));
        }
    };
    // Rest thresholds: distance from the target and speed that count as arrived.
    struct Rest
    {
        double x = 0.0005;
        double v = 0.01;
        bool operator==(const Rest&) const = default;
    };
    enum class RestClass { unit, point, wobble, spin };
    static Rest restFor(RestClass c);

    struct Sample
    {
        double x = 0;
        double v = 0;
        bool operator==(const Sample&) const = default;
    };

    double x = 0; // value at the last step
    double v = 0; // velocity at the last step, units per second
    double target = 0;
    MT::Spring spring = MT::calm;
    double t0 = 0; // segment start, engine clock seconds
    double x0 = 0;
    double v0 = 0;
    bool held = false; // a finger drives it; eval returns x and v as stored
    Mode mode;
    Rest eps;

    // Value and velocity at time t; pure.
    Sample eval(double t) const;
    bool settled() const;
    bool operator==(const SpringAxis&) const = default;
};
