#pragma once

#include "light/MeshGradient.h"
#include "light/Palette.h"

#include <QImage>

#include <functional>
#include <optional>
#include <vector>

class QObject;

// The last baked glow images, oldest first, one per (spec, ember) pair.
class AuraArtCache
{
public:
    explicit AuraArtCache(int capacity = 8);

    std::optional<QImage> find(const PaletteSpec& spec, bool ember) const;
    // Replaces the pair's entry and moves it to the end; past the capacity the
    // oldest entry goes.
    void store(const PaletteSpec& spec, bool ember, const QImage& image);

    struct Key
    {
        PaletteSpec spec;
        bool ember = false;
        bool operator==(const Key&) const = default;
    };
    std::vector<Key> keys() const;

private:
    struct Entry
    {
        Key key;
        QImage image;
    };
    int m_capacity;
    std::vector<Entry> m_entries;
};

// The aura's picture of a palette: a 3 × 3 mesh of its glow colours with
// clear corners, rendered in linear float and rounded to 8-bit Display P3
// through interleaved gradient noise, so that the dark slow ramps show no
// bands; then converted once to the screen's sRGB. GUI thread, except where said.
namespace AuraArt {

struct Pair
{
    QImage lit;
    QImage ember;
};

// Hands the image to `done` on the GUI thread: at once from the cache, or
// once the rounding has run on the thread pool. Nothing is delivered once
// `context` is gone.
void bake(const Palette& palette, bool ember, QObject* context,
          std::function<void(const QImage&)> done);
// Both images of a palette now: the cache, else rendered here and stored.
Pair images(const Palette& palette);
// Whether the last synchronous render went through the float path.
bool lastFloat();

// The three glow colours, greyed for the embers.
std::vector<Lab> colors(const Palette& palette, bool ember);
// The mesh of those colours.
MeshGradient::Mesh mesh(const std::vector<Lab>& colors);

// Interleaved gradient noise of a pixel, in [0, 1).
double ign(double x, double y);
// A float image rounded to 8-bit premultiplied Display P3 through the noise;
// none for a null image. Any thread.
std::optional<QImage> quantized(const QImage& image);
// An 8-bit image with a little seeded noise over its visible pixels; none for
// a null image.
std::optional<QImage> dithered(const QImage& image);

// The cache the bakes share.
AuraArtCache& cache();

} // namespace AuraArt
