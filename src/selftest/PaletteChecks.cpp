#include "selftest/PaletteChecks.h"

#include "base/Clock.h"
#include "base/Format.h"
#include "base/SelfTest.h"
#include "light/PaletteEngine.h"
#include "media/NowPlaying.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace SelfTest {
namespace {

struct Cover
{
    QImage image;
    QString key;
};

std::vector<Cover> demoCovers()
{
    std::vector<Cover> covers;
    const auto& tracks = NowPlaying::demoTracks();
    for (size_t i = 0; i < tracks.size(); ++i)
        covers.push_back(
            {NowPlaying::demoArtwork(int(i), tracks[i].hues), NowPlaying::demoKey(tracks[i])});
    return covers;
}

// Four vertical stripes of the greys 0.2, 0.4, 0.6 and 0.8.
QImage greyCover()
{
    QImage image(64, 64, QImage::Format_RGBA8888_Premultiplied);
    const std::array<float, 4> greys{0.2f, 0.4f, 0.6f, 0.8f};
    {
        QPainter p(&image);
        for (int i = 0; i < 4; ++i)
            p.fillRect(16 * i, 0, 16, 64, QColor::fromRgbF(greys[i], greys[i], greys[i]));
    }
    return image;
}

// The cost of the work rather than of the machine's load: the best of five.
double bestTime(const Cover& cover)
{
    double best = std::numeric_limits<double>::infinity();
    for (int run = 0; run < 5; ++run) {
        const double start = Clock::now();
        (void)PaletteEngine::extract(cover.image, cover.key);
        best = std::min(best, Clock::now() - start);
    }
    return best;
}

double contrastOnBlack(const Lab& colour)
{
    const Lab::Rgb c = colour.linearSRGB();
    const auto pos = [](double x) { return std::max(x, 0.0); };
    const double y = 0.2126 * pos(c.r) + 0.7152 * pos(c.g) + 0.0722 * pos(c.b);
    return (y + 0.05) / 0.05;
}

double labDistance(const Lab& x, const Lab& y)
{
    return std::sqrt((x.L - y.L) * (x.L - y.L) + (x.a - y.a) * (x.a - y.a) +
                     (x.b - y.b) * (x.b - y.b));
}

} // namespace

void paletteChecks()
{
    const std::vector<Cover> covers = demoCovers();
    std::vector<PaletteSpec> specs;
    double worst = 0;
    for (const Cover& cover : covers) {
        specs.push_back(PaletteEngine::extract(cover.image, cover.key));
        worst = std::max(worst, bestTime(cover));
    }

    double closest = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < specs.size(); ++i)
        for (size_t j = i + 1; j < specs.size(); ++j)
            closest = std::min(closest, labDistance(specs[i].accent, specs[j].accent));
    const bool noneMono =
        std::none_of(specs.begin(), specs.end(), [](const PaletteSpec& s) { return s.isMono; });
    check(QStringLiteral("4 demo covers give distinct accents"), closest > 0.1 && noneMono,
          Format::str("min pairwise ΔE(OKLab) = %.3f", closest));

    const bool same =
        covers.size() > 2 && PaletteEngine::extract(covers[2].image, covers[2].key) == specs[2];
    check(QStringLiteral("same key twice gives the same palette"), same,
          QStringLiteral("cover 3 extracted twice"));

    check(QStringLiteral("palette extraction < 2 ms"), worst < 0.002,
          Format::str("worst %.2f ms", worst * 1000));

    double lowest = specs.empty() ? 0 : std::numeric_limits<double>::infinity();
    for (const PaletteSpec& s : specs)
        lowest = std::min(lowest, contrastOnBlack(s.accent));
    check(QStringLiteral("accent contrast on black ≥ 7:1"), lowest >= 7,
          Format::str("lowest %.1f:1", lowest));

    // a spec is fixed at three of each; the count is checked for the record
    const bool fits = std::all_of(specs.begin(), specs.end(), [](const PaletteSpec& s) {
        const bool glowIn =
            std::all_of(s.glow.begin(), s.glow.end(), [](const Lab& g) { return g.inP3(); });
        const bool deepDark =
            std::all_of(s.deep.begin(), s.deep.end(), [](const Lab& d) { return d.L <= 0.171; });
        return s.glow.size() == 3 && s.deep.size() == 3 && glowIn && deepDark;
    });
    check(QStringLiteral("glow in P3, deep stays dark (L ≤ 0.17)"), fits,
          QStringLiteral("3 glow + 3 deep per cover"));

    const PaletteSpec grey = PaletteEngine::extract(greyCover(), QStringLiteral("grey"));
    check(QStringLiteral("a grey cover is mono"), grey.isMono && grey == PaletteSpec::mono(),
          QStringLiteral("isMono=") + (grey.isMono ? "true" : "false"));
}

} // namespace SelfTest
