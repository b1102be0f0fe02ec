#include "light/PaletteEngine.h"

#include "ui/MT.h"

#include <QColorSpace>
#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kSide = 32;
constexpr int kMinPoints = 6;
constexpr double kGrey = 0.03;

// The linear value of each sRGB byte.
const std::array<double, 256>& decodeTable()
{
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double x = i / 255.0;
            t[i] = x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return table;
}

double distance(const Lab& p, const Lab& q)
{
    const double dL = p.L - q.L, da = p.a - q.a, db = p.b - q.b;
    return dL * dL + da * da + db * db;
}

QImage sampled(const QImage& image)
{
    if (image.isNull())
        return {};
    QImage srgb = image;
    const QColorSpace space = image.colorSpace();
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb)) {
        srgb = image.convertedToColorSpace(QColorSpace::SRgb);
        if (srgb.isNull())
            return {};
    }
    const QImage small = srgb.convertToFormat(QImage::Format_RGBA8888_Premultiplied)
                             .scaled(kSide, kSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return small.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

int unpremultiplied(int channel, int alpha)
{
    // halves away from zero; every value is positive
    return std::min(255, int(std::lround(channel * 255.0 / alpha)));
}

Lab glowOf(const Lab& pick)
{
    const double c = std::clamp(pick.chroma(), 0.10, 0.22);
    return Lab::fromLCh(0.72, c, pick.hue()).fittedToP3();
}

} // namespace

namespace PaletteEngine {

std::vector<Lab> pixels(const QImage& image)
{
    const QImage small = sampled(image);
    if (small.isNull() || small.width() != kSide || small.height() != kSide)
        return {};
    const auto& table = decodeTable();
    std::vector<Lab> points;
    points.reserve(kSide * kSide);
    for (int y = 0; y < kSide; ++y) {
        const uchar* row = small.constScanLine(y);
        for (int x = 0; x < kSide; ++x) {
            const uchar* px = row + 4 * x;
            const int alpha = px[3];
            if (alpha < 128) // alpha / 255 below 0.5
                continue;
            points.push_back(Lab::fromLinearSRGB({table[unpremultiplied(px[0], alpha)],
                                                  table[unpremultiplied(px[1], alpha)],
                                                  table[unpremultiplied(px[2], alpha)]}));
        }
    }
    return points;
}

std::uint64_t fnv1a(const QString& text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char byte : text.toUtf8()) {
        hash ^= std::uint8_t(byte);
        hash *= 1099511628211ull;
    }
    return hash;
}

Clusters kmeans(const std::vector<Lab>& points, int k, int iterations, SplitMix& rng)
{
    const size_t n = points.size();
    Clusters out;
    out.centres.push_back(points[rng.next() % n]);
    std::vector<double> d(n);
    for (size_t i = 0; i < n; ++i)
        d[i] = distance(points[i], out.centres[0]);
    while (int(out.centres.size()) < k) {
        double sum = 0;
        for (const double di : d)
            sum += di;
        if (!(sum > 0)) {
            out.centres.push_back(out.centres[0]);
            continue;
        }
        double t = rng.uniform() * sum;
        size_t chosen = n - 1;
        for (size_t j = 0; j < n; ++j) {
            t -= d[j];
            if (t <= 0) {
                chosen = j;
                break;
            }
        }
        out.centres.push_back(points[chosen]);
        for (size_t i = 0; i < n; ++i)
            d[i] = std::min(d[i], distance(points[i], points[chosen]));
    }
    out.counts.assign(size_t(k), 0);
    for (int pass = 0; pass < iterations; ++pass) {
        std::vector<int> counts(static_cast<size_t>(k), 0);
        std::vector<Lab> sums(static_cast<size_t>(k));
        for (const Lab& p : points) {
            size_t best = 0;
            double bestD = distance(p, out.centres[0]);
            for (size_t c = 1; c < size_t(k); ++c) {
                const double dc = distance(p, out.centres[c]);
                if (dc < bestD) {
                    bestD = dc;
                    best = c;
                }
            }
            ++counts[best];
            sums[best].L += p.L;
            sums[best].a += p.a;
            sums[best].b += p.b;
        }
        for (size_t c = 0; c < size_t(k); ++c) {
            if (counts[c] > 0)
                out.centres[c] = {sums[c].L / counts[c], sums[c].a / counts[c],
                                  sums[c].b / counts[c]};
        }
        out.counts = counts;
    }
    return out;
}

double score(const Lab& centre, int count)
{
    const double w = centre.L > 0.92 ? 0.05 : 1;
    const double l = (centre.L - 0.55) / 0.35;
    return w * std::exp(-l * l) * (4 * centre.chroma() + 0.15) * std::pow(double(count), 0.6);
}

PaletteSpec extract(const QImage& image, const QString& key)
{
    const std::vector<Lab> points = pixels(image);
    if (int(points.size()) < kMinPoints)
        return PaletteSpec::mono();
    SplitMix rng{fnv1a(key)};
    const Clusters clusters = kmeans(points, 6, 8, rng);

    struct Ranked
    {
        Lab centre;
        int count;
        double score;
    };
    std::vector<Ranked> vivid;
    for (size_t i = 0; i < clusters.centres.size(); ++i) {
        const Lab& c = clusters.centres[i];
        if (clusters.counts[i] > 0 && c.chroma() >= kGrey)
            vivid.push_back({c, clusters.counts[i], score(c, clusters.counts[i])});
    }
    if (vivid.empty())
        return PaletteSpec::mono();
    std::stable_sort(vivid.begin(), vivid.end(),
                     [](const Ranked& x, const Ranked& y) { return x.score > y.score; });

    const std::array<const Ranked*, 3> picks{&vivid[0],
                                             &vivid[std::min<size_t>(1, vivid.size() - 1)],
                                             vivid.size() >= 3 ? &vivid[2] : &vivid.back()};
    PaletteSpec spec;
    for (size_t i = 0; i < 3; ++i) {
        spec.glow[i] = glowOf(picks[i]->centre);
        const Lab& g = spec.glow[i];
        spec.deep[i] =
            Lab::fromLCh(MT::Pal::deepL[i], 0.6 * g.chroma(), picks[i]->centre.hue()).fittedToP3();
    }
    const Ranked* source = &vivid[0];
    for (const Ranked& r : vivid) {
        if (r.centre.chroma() * r.count > source->centre.chroma() * source->count)
            source = &r;
    }
    spec.accent =
        Lab::fromLCh(0.8, std::clamp(source->centre.chroma(), 0.08, 0.22), source->centre.hue())
            .fittedToP3();
    spec.isMono = false;
    return spec;
}

} // namespace PaletteEngine
