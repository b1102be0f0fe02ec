#pragma once

#include "light/Palette.h"

#include <QImage>
#include <QObject>
#include <QPointF>

#include <functional>
#include <optional>
#include <vector>

// The interior light's picture: a 4 × 3 mesh of a palette's deep colours over
// black, baked once per palette with a replicated-edge margin so the breath can
// move it without showing an edge, rounded to 8-bit P3 and converted once for
// the sRGB screen.
namespace InteriorArt {

// The bake: 520 × 152 pt at scale 2.
inline constexpr int bakeWidth = 1040;
inline constexpr int bakeHeight = 304;
// The margin on each side, as a share of the bake's size.
inline constexpr double marginShare = 0.06;

// The mesh of `deep` over black, in linear float; null when it cannot be drawn.
QImage render(const std::vector<Lab>& deep);
// `image` with its margin in float, rounded to 8-bit P3, then in sRGB; none
// when any step fails. Any thread.
std::optional<QImage> finish(const QImage& image);

// The breath at one moment.
struct Breath
{
    double x = 0;     // pt
    double y = 0;     // pt
    double scale = 1; // factor on both axes
    bool operator==(const Breath&) const = default;
};
// The breath at media time `seconds` (already divided by the slow-motion factor).
Breath breath(double seconds);
// The same waves as the base layer runs them: loops of 65 keyframes with
// linear steps, begun at 0.001 s of layer time.
Breath keyedBreath(double seconds);

// Where the baked image sits for a view of `size`: its frame grown by 6 % on
// each side, scaled about its centre and moved by the breath.
QRectF placed(const QSizeF& size, const Breath& breath);
// The farthest the breath moves the image's edges from where they rest, pt
// on each axis: its drift plus half of its growth.
QSizeF breathReach(const QSizeF& size);

// The top fade's mask stops, as shares of the view's height: clear down to
// the notch, opaque 30 pt lower (never past the bottom).
struct TopFade
{
    double clearTo = 0;
    double opaqueFrom = 0;
    bool operator==(const TopFade&) const = default;
};
TopFade topFade(double notchH, double height);

// The cache of baked images: at most four, oldest first. Two requests during
// one bake share it. GUI thread.
class Store : public QObject
{
    Q_OBJECT
public:
    using Done = std::function<void(const QImage&)>;
    // The two steps of a bake; the defaults are `render` and `finish`.
    struct Baker
    {
        std::function<QImage(const std::vector<Lab>&)> render;
        std::function<std::optional<QImage>(const QImage&)> finish;
    };

    static Store& shared();
    explicit Store(Baker baker = {}, QObject* parent = nullptr);

    // Calls `done` with the palette's image: at once when cached, else once
    // the bake has finished; never when the bake fails.
    void request(const Palette& palette, Done done = {});
    std::optional<QImage> image(const PaletteSpec& spec) const;
    // Whether a bake of this palette is under way.
    bool baking(const PaletteSpec& spec) const;
    // Grows by one each time an image is stored.
    int version() const { return m_version; }

    static constexpr int capacity = 4;

signals:
    void versionChanged();

private:
    void finished(const PaletteSpec& spec, const std::optional<QImage>& image);

    struct Entry
    {
        PaletteSpec spec;
        QImage img;
    };
    struct Waiting
    {
        PaletteSpec spec;
        std::vector<Done> done;
    };
    Baker m_baker;
    std::vector<Entry> m_images;    // oldest first
    std::vector<Waiting> m_waiting; // bakes under way
    int m_version = 0;
};

} // namespace InteriorArt

// A fixed 64 × 64 grey noise tile (every pixel 126…130), shown at 32 × 32 pt,
// for judging banding by eye.
namespace NoiseTile {
QImage image();
} // namespace NoiseTile
