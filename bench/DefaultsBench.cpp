#include "base/Defaults.h"

#include <benchmark/benchmark.h>

// Typed reads sit on hot paths (the looks, hover tuning): they must stay cheap.
static void BM_TypedRead(benchmark::State& state)
{
    const auto d = Defaults::inMemory({{"hover.tau", 0.15}, {"music.on", true}});
    for (auto _ : state) {
        benchmark::DoNotOptimize(d->number(QStringLiteral("hover.tau")));
        benchmark::DoNotOptimize(d->boolValue(QStringLiteral("music.on")));
    }
}
BENCHMARK(BM_TypedRead);
