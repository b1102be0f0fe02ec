#pragma once

#include "shell/gestures/GestureArbiter.h"

#include <QPointF>

#include <vector>

// Trackpad streams as the gesture groups feed them to a fresh arbiter.
namespace SelfTest::GestureRig {

inline constexpr double kSample = 0.008; // gesture streams come every 8 ms

// The notch the gesture scenes play on: the open card's music hero and its
// artwork, a track loaded that can be scrubbed; state 0 closed, 2 open.
inline GestureContext scene(int state)
{
    GestureContext c;
    c.state = state;
    c.mediaZone = QRectF(88, 40, 300, 140);
    c.artRect = QRectF(88, 48, 80, 80);
    c.hasTrack = true;
    c.canScrub = true;
    return c;
}

// A precise sample without momentum.
inline ScrollSample sample(GesturePhase phase, double t, const QPointF& at, const QPointF& d = {},
                           bool option = false)
{
    return {.phase = phase,
            .momentum = GesturePhase::none,
            .dx = d.x(),
            .dy = d.y(),
            .precise = true,
            .t = t,
            .location = at,
            .option = option};
}

// One gesture: may-begin at 0, began at 8 ms, `changes` changed samples 8 ms
// apart, ended 8 ms after the last (or at `endT`).
struct Gesture
{
    QPointF at;
    QPointF d;
    bool option = false;
    int changes = 7;
    double endT = -1;
};

struct Run
{
    GestureArbiter arbiter;
    std::vector<ArbiterOutput> outputs;

    ArbiterOutput feed(const ScrollSample& s, const GestureContext& context)
    {
        outputs.push_back(arbiter.scroll(s, context));
        return outputs.back();
    }
};

inline std::vector<ScrollSample> samples(const Gesture& g)
{
    std::vector<ScrollSample> out;
    out.push_back(sample(GesturePhase::mayBegin, 0, g.at));
    out.push_back(sample(GesturePhase::began, kSample, g.at, g.d, g.option));
    for (int i = 0; i < g.changes; ++i)
        out.push_back(sample(GesturePhase::changed, (i + 2) * kSample, g.at, g.d, g.option));
    const double end = g.endT >= 0 ? g.endT : (g.changes + 2) * kSample;
    out.push_back(sample(GesturePhase::ended, end, g.at));
    return out;
}

inline Run run(const Gesture& g, const GestureContext& context)
{
    Run r;
    for (const ScrollSample& s : samples(g))
        r.feed(s, context);
    return r;
}

} // namespace SelfTest::GestureRig
