#include "selftest/Snapshots.h"

#include "base/Log.h"
#include "light/InkMask.h"
#include "light/InteriorArt.h"
#include "light/InteriorLight.h"
#include "light/MeshGradient.h"
#include "light/Palette.h"
#include "light/PaletteEngine.h"
#include "light/Shaders.h"
#include "media/NowPlaying.h"
#include "media/views/HomeView.h"
#include "ui/MT.h"

#include <QColorSpace>
#include <QDir>
#include <QGraphicsScene>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <functional>
#include <vector>

namespace Snapshots {
namespace {

constexpr double kScale = 2;        // pixels a point
constexpr QSizeF kBand{520, 152};   // the light inside the open panel
constexpr QPointF kAnchor{68, 100}; // the artwork's centre in the band
constexpr double kCover = 140;      // pt
constexpr double kCoverMargin = 10; // pt

struct Demo
{
    std::vector<QImage> covers;
    std::vector<Palette> palettes;
};

Demo demo()
{
    Demo d;
    const auto& tracks = NowPlaying::demoTracks();
    for (int i = 0; i < int(tracks.size()); ++i) {
        const QImage cover = NowPlaying::demoArtwork(i, tracks[i].hues);
        d.covers.push_back(cover);
        d.palettes.emplace_back(PaletteEngine::extract(cover, NowPlaying::demoKey(tracks[i])));
    }
    return d;
}

QImage canvas(const QSizeF& points, QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    QImage image((points * kScale).toSize(), format);
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(kScale);
    image.fill(Qt::transparent);
    return image;
}

// The interior's mesh of a palette's deep colours, as the screen shows it:
// 8-bit P3 (or linear floats) converted to sRGB, not yet over any background.
QImage meshImage(const Palette& p, MeshGradient::Output output = MeshGradient::Output::p3Bytes)
{
    const QImage rendered =
        MeshGradient::render(InteriorLight::mesh({p.spec.deep.begin(), p.spec.deep.end()}),
                             (kBand * kScale).toSize(), output);
    if (rendered.isNull())
        return rendered;
    QImage screen = rendered.convertedToColorSpace(QColorSpace::SRgb);
    screen.setDevicePixelRatio(kScale);
    return screen;
}

QImage onBlack(const QImage& content, QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    if (content.isNull())
        return content;
    QImage out = canvas(content.deviceIndependentSize(), format);
    if (out.isNull())
        return out;
    out.fill(Qt::black);
    QPainter p(&out);
    p.drawImage(QPointF(0, 0), content);
    return out;
}

// The interior bands' mesh over black in sRGB at 16 bits a channel: the
// tile's grey moves a pixel by less than one 8-bit step, which shows only
// when the band is rounded to 8 bits once, after the tile is laid on.
QImage interiorDeep(const Palette& p)
{
    const QImage screen = meshImage(p, MeshGradient::Output::linearFloat);
    if (screen.isNull())
        return screen;
    return onBlack(screen.convertToFormat(QImage::Format_RGBA64_Premultiplied),
                   QImage::Format_RGBA64_Premultiplied);
}

QImage eightBits(const QImage& deep)
{
    return deep.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage interiorTile(const Palette& p0)
{
    QImage out = interiorDeep(p0);
    if (out.isNull())
        return out;
    QPainter p(&out);
    const QImage tile = NoiseTile::image();
    const QSizeF tileSize = tile.deviceIndependentSize();
    // centred tiling: a tile's centre on the band's centre
    const QPointF origin(std::fmod(kBand.width() / 2 - tileSize.width() / 2, tileSize.width()) -
                             tileSize.width(),
                         std::fmod(kBand.height() / 2 - tileSize.height() / 2, tileSize.height()) -
                             tileSize.height());
    p.setCompositionMode(QPainter::CompositionMode_Overlay);
    p.setOpacity(0.5);
    for (double y = origin.y(); y < kBand.height(); y += tileSize.height()) {
        for (double x = origin.x(); x < kBand.width(); x += tileSize.width())
            p.drawImage(QPointF(x, y), tile);
    }
    p.end();
    return eightBits(out);
}

// The round reveal blob at scale `s` with its clean core to `m`.
QImage blob(double m, double s)
{
    QImage out = canvas(kBand);
    if (out.isNull())
        return out;
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    InkMask::paintMask(p, kBand, kAnchor, s, m);
    return out;
}

QImage maskBand()
{
    return onBlack(blob(0.95, 0.3));
}

QImage bloomBand(const Palette& p0, const Palette& p1)
{
    QImage out = onBlack(meshImage(p0));
    QImage top = meshImage(p1);
    const QImage mask = blob(InkMask::core(false, false), 0.45);
    if (out.isNull() || top.isNull() || mask.isNull())
        return {};
    top = top.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&top);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(QPointF(0, 0), mask);
    }
    QPainter p(&out);
    p.drawImage(QPointF(0, 0), top);
    return out;
}

// The drawn stand-in for the gloss shader: a soft spot low right and a sheen
// from the top-left corner, added to the cover's light.
void paintGloss(QPainter& p, const QRectF& cover, double radius)
{
    QPainterPath clip;
    clip.addRoundedRect(cover, radius, radius);
    p.save();
    p.setClipPath(clip);
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    QRadialGradient spot(cover.topLeft() + QPointF(0.7 * cover.width(), 0.7 * cover.height()), 53);
    spot.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.28));
    spot.setColorAt(1, Qt::transparent);
    p.fillRect(cover, spot);
    QLinearGradient sheen(cover.topLeft(), cover.bottomRight());
    sheen.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.22));
    sheen.setColorAt(1, Qt::transparent);
    p.fillRect(cover, sheen);
    p.restore();
}

QImage coverBand(const QImage& coverImage, bool gloss)
{
    const double side = kCover + 2 * kCoverMargin;
    QImage out = canvas({side, side});
    if (out.isNull())
        return out;
    out.fill(Qt::black);
    const double radius = MT::Hero::cardRadius();
    QGraphicsScene scene(0, 0, side, side);
    auto* cover = new Artwork(coverImage, kCover, radius);
    scene.addItem(cover);
    cover->setPos(kCoverMargin, kCoverMargin);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    scene.render(&p, QRectF(0, 0, side, side), scene.sceneRect());
    if (gloss)
        paintGloss(p, QRectF(kCoverMargin, kCoverMargin, kCover, kCover), radius);
    return out;
}

void save(const QImage& band, const QString& name, const QDir& dir, bool measured)
{
    if (band.isNull()) {
        Log::print(name + QStringLiteral(": render failed"));
        return;
    }
    band.save(dir.filePath(name + QStringLiteral(".png")), "PNG"); // a failed write is not said
    if (!measured) {
        Log::print(name);
        return;
    }
    const RowMeasure m = measure(band);
    Log::print(name + QStringLiteral(": longest flat run %1 px, %2 value changes along the row")
                          .arg(m.longestRun)
                          .arg(m.changes));
}

} // namespace

RowMeasure measure(const QImage& image)
{
    RowMeasure m;
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (rgba.isNull())
        return m;
    const int w = rgba.width();
    const int h = rgba.height();
    const int row = (h - 1) - int(h * 0.65);
    if (row < 0 || row >= h)
        return m;
    const uchar* px = rgba.constScanLine(row);
    int run = 1;
    for (int x = int(w * 0.13) + 1; x < w; ++x) {
        const uchar* a = px + 4 * x;
        const uchar* b = a - 4;
        if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) {
            m.longestRun = std::max(m.longestRun, ++run);
        } else {
            ++m.changes;
            run = 1;
        }
    }
    return m;
}

bool run(const QString& folder)
{
    const QDir dir(folder);
    QDir().mkpath(dir.absolutePath()); // an error shows only as missing files
    const Demo d = demo();
    const bool shaders = Shaders::available();
    Log::print(QStringLiteral("shaders available: ") +
               (shaders ? QStringLiteral("true") : QStringLiteral("false")));

    struct Band
    {
        const char* name;
        bool measured;
        // Empty for the shader variants: this build has no shader library,
        // so they are skipped with it.
        std::function<QImage()> draw;
    };
    const Palette& p0 = d.palettes.at(0);
    const Palette& p1 = d.palettes.at(1);
    const QImage& cover = d.covers.at(2);
    const std::vector<Band> bands = {
        {"interior-plain", true, [&] { return eightBits(interiorDeep(p0)); }},
        {"interior-tile", true, [&] { return interiorTile(p0); }},
        {"interior-dither", true, {}},
        {"mask-clean", false, [] { return maskBand(); }},
        {"mask-shader", false, {}},
        {"ink-clean", false, [&] { return bloomBand(p0, p1); }},
        {"ink-shader", false, {}},
        {"cover-bare", false, [&] { return coverBand(cover, false); }},
        {"cover-fallback", false, [&] { return coverBand(cover, true); }},
        {"cover-gloss", false, {}},
    };
    for (const Band& b : bands) {
        if (!b.draw)
            continue;
        save(b.draw(), QString::fromLatin1(b.name), dir, b.measured);
    }
    return true;
}

} // namespace Snapshots
