#include "OffscreenApp.h"
#include "ui/Font.h"
#include "ui/GlyphLine.h"
#include "ui/ViewKit.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

// A title's glyph rise: laying out a new line and its first paint mid-rise,
// then each later paint of the same line. Offscreen, on folders of its own.

namespace {

void application()
{
    offscreenApplication("bench_text_rise");
}

// A title of `n` characters, words of a real title over and over.
QString title(int n)
{
    const QString words = QStringLiteral("Paper Satellites (Live at the Avalon, Tokyo) - ");
    QString out;
    while (out.size() < n)
        out += words;
    out.truncate(n);
    return out;
}

void paint(TextLine& line, QImage& image)
{
    QPainter p(&image);
    line.paint(&p, nullptr, nullptr);
}

// A new line: measured, then painted once halfway through its rise.
void BM_RiseLayout(benchmark::State& state)
{
    application();
    const QFont font = Font::ui(13, Font::Weight::semibold);
    const QString text = title(int(state.range(0)));
    QImage image(760, 40, QImage::Format_ARGB32_Premultiplied);
    TextLine(text, font, Qt::white, nullptr).lineRect(); // the font is loaded once, before
    for (auto _ : state) {
        TextLine line(text, font, Qt::white, nullptr);
        benchmark::DoNotOptimize(line.lineRect());
        line.setGlyphs(0.5);
        paint(line, image);
    }
    state.SetLabel("a frame is 16.7 ms");
}
BENCHMARK(BM_RiseLayout)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

// The layout alone: the line's slices and its advance, from one pass.
void BM_GlyphLine(benchmark::State& state)
{
    application();
    const QFont font = Font::ui(13, Font::Weight::semibold);
    const QString text = title(int(state.range(0)));
    GlyphLine(text, font); // the font is loaded once, before
    for (auto _ : state)
        benchmark::DoNotOptimize(GlyphLine(text, font).width());
    state.SetLabel("a frame is 16.7 ms");
}
BENCHMARK(BM_GlyphLine)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

// Each later paint of a line that is still rising.
void BM_RisePaint(benchmark::State& state)
{
    application();
    const QFont font = Font::ui(13, Font::Weight::semibold);
    QImage image(760, 40, QImage::Format_ARGB32_Premultiplied);
    TextLine line(title(int(state.range(0))), font, Qt::white, nullptr);
    line.setGlyphs(0.5);
    paint(line, image);
    for (auto _ : state)
        paint(line, image);
}
BENCHMARK(BM_RisePaint)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

} // namespace
