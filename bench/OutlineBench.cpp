#include "notch/LiquidNotch.h"
#include "notch/NotchMotion.h"
#include "notch/ShellGeometry.h"

#include <benchmark/benchmark.h>

#include <memory>

// One frame of a moving notch: step all 27 axes, compute the geometry and
// build the outline. At 120 Hz this has a budget of well under a millisecond.
static void BM_OpeningFrame(benchmark::State& state)
{
    NotchMotion motion;
    motion.setHapticsEnabled(false);
    auto time = std::make_shared<double>(0);
    motion.clock = [time] { return *time; };
    const QRectF frame(0, 0, 640, 384);
    for (auto _ : state) {
        if (!motion.active()) {
            *time += 1;
            if (motion.ph().x > 0.5)
                motion.close(0, 0, std::nullopt);
            else
                motion.open(0.5, 20, 0, std::nullopt, NotchMotion::Order::drip);
        }
        *time += 1.0 / 120;
        motion.step(*time);
        const ShellGeometry g = ShellGeometry::compute(motion, {185, 32}, true, false);
        benchmark::DoNotOptimize(LiquidNotch{g}.path(frame));
    }
}
BENCHMARK(BM_OpeningFrame);
