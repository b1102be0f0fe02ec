#include "shell/HoverIntent.h"

#include <benchmark/benchmark.h>

#include <cmath>

// One pointer event through the hover intent. Pointer events arrive at up to
// 1 kHz on some mice, so a step must cost a few microseconds at most and
// allocate nothing.
static void BM_HoverFeed(benchmark::State& state)
{
    HoverGeometry g;
    g.notch = QRectF(649, 0, 214, 32);
    g.panel = QRectF(496, 0, 520, 152);
    HoverIntent intent;
    double t = 0;
    for (auto _ : state) {
        t += 1.0 / 120;
        // circling around the notch, in and out of its open zone
        const PointerSample s{
            756 + 150 * std::cos(t * 3), 40 + 30 * std::sin(t * 3), t, 0, false, false, false};
        const HoverDecision d = intent.feed(s, t, g);
        g.open = (g.open || d.open) && d.stay;
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_HoverFeed);
