#include "light/PaletteEngine.h"
#include "media/NowPlaying.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

// The demo covers are drawn with text and gradients: a GUI application must exist.
QGuiApplication& app()
{
    static int argc = 1;
    static char name[] = "bench_palette";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication instance(argc, argv);
    return instance;
}

struct Cover
{
    QImage image;
    QString key;
};

const Cover& cover(int index)
{
    static const std::vector<Cover> covers = [] {
        app();
        std::vector<Cover> out;
        const auto& tracks = NowPlaying::demoTracks();
        for (size_t i = 0; i < tracks.size(); ++i)
            out.push_back(
                {NowPlaying::demoArtwork(int(i), tracks[i].hues), NowPlaying::demoKey(tracks[i])});
        return out;
    }();
    return covers[size_t(index)];
}

void BM_Extract(benchmark::State& state)
{
    const Cover& c = cover(int(state.range(0)));
    state.SetLabel(c.key.toStdString());
    for (auto _ : state)
        benchmark::DoNotOptimize(PaletteEngine::extract(c.image, c.key));
}
BENCHMARK(BM_Extract)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_Pixels(benchmark::State& state)
{
    const Cover& c = cover(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(PaletteEngine::pixels(c.image));
}
BENCHMARK(BM_Pixels)->Unit(benchmark::kMicrosecond);

} // namespace
