#pragma once

#include "light/Palette.h"

#include <QString>

#include <cstdint>
#include <vector>

class QImage;

// Turns an artwork into a palette: the image shrunk to 32 × 32 Oklab points,
// clustered by a seeded k-means, the clusters ranked and placed at fixed
// lightness. Pure; safe from any thread.
namespace PaletteEngine {

// The Oklab points of the pixels with alpha of at least 0.5, in row order;
// empty when the image is null or cannot be converted.
std::vector<Lab> pixels(const QImage& image);

std::uint64_t fnv1a(const QString& text); // 64-bit FNV-1a of the UTF-8 bytes

struct Clusters
{
    std::vector<Lab> centres;
    std::vector<int> counts; // points of each centre in the last pass
};
// `points` must not be empty.
Clusters kmeans(const std::vector<Lab>& points, int k, int iterations, SplitMix& rng);

// The ranking score of a cluster of `count` points around `centre`.
double score(const Lab& centre, int count);

// The same image and key always give the same spec; the key only seeds.
PaletteSpec extract(const QImage& image, const QString& key);

} // namespace PaletteEngine
