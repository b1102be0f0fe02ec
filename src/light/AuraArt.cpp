#include "light/AuraArt.h"

#include "light/AuraGeometry.h"

#include <QColorSpace>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

AuraArtCache::AuraArtCache(int capacity)
    : m_capacity(capacity)
{}

std::optional<QImage> AuraArtCache::find(const PaletteSpec& spec, bool ember) const
{
    const Key key{spec, ember};
    for (const Entry& e : m_entries)
        if (e.key == key)
            return e.image;
    return std::nullopt;
}

void AuraArtCache::store(const PaletteSpec& spec, bool ember, const QImage& image)
{
    const Key key{spec, ember};
    std::erase_if(m_entries, [&key](const Entry& e) { return e.key == key; });
    if (int(m_entries.size()) >= m_capacity)
        m_entries.erase(m_entries.begin());
    m_entries.push_back({key, image});
}

std::vector<AuraArtCache::Key> AuraArtCache::keys() const
{
    std::vector<Key> out;
    for (const Entry& e : m_entries)
        out.push_back(e.key);
    return out;
}

namespace AuraArt {
namespace {

bool g_lastFloat = false;

QSize pixels()
{
    return (AuraGeometry::kArtSize * AuraGeometry::kArtScale).toSize();
}

// The one image of nothing: the aura then shows nothing.
const QImage& empty()
{
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_RGBA8888_Premultiplied);
        i.fill(Qt::transparent);
        return i;
    }();
    return image;
}

// The screen is sRGB: a finished P3 image is converted once, before drawing.
QImage forScreen(const QImage& p3)
{
    if (p3.colorSpace() == QColorSpace(QColorSpace::SRgb) || !p3.colorSpace().isValid())
        return p3;
    QImage out = p3.convertedToColorSpace(QColorSpace::SRgb);
    return out.isNull() ? p3 : out;
}

double encode(double c)
{
    c = std::max(c, 0.0);
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

int round255(double r, double c)
{
    return int(std::clamp(std::round(r + std::clamp(c, 0.0, 1.0) * 255), 0.0, 255.0));
}

QImage render(const std::vector<Lab>& colors)
{
    const MeshGradient::Mesh m = mesh(colors);
    const QImage linear = MeshGradient::render(m, pixels(), MeshGradient::Output::linearFloat);
    if (!linear.isNull()) {
        if (const std::optional<QImage> q = quantized(linear)) {
            g_lastFloat = true;
            return *q;
        }
    }
    g_lastFloat = false;
    const QImage bytes = MeshGradient::render(m, pixels(), MeshGradient::Output::p3Bytes);
    if (bytes.isNull())
        return empty();
    return dithered(bytes).value_or(bytes);
}

} // namespace

AuraArtCache& cache()
{
    static AuraArtCache c;
    return c;
}

bool lastFloat()
{
    return g_lastFloat;
}

std::vector<Lab> colors(const Palette& palette, bool ember)
{
    // the view framework's grey: sRGB 0.5, linear 0.2140
    static const Lab grey = Lab::fromLinearSRGB({0.21404, 0.21404, 0.21404});
    std::vector<Lab> out;
    for (const Lab& c : palette.spec.glow) {
        if (!ember) {
            out.push_back(c);
            continue;
        }
        out.push_back(
            {0.35 * c.L + 0.65 * grey.L, 0.35 * c.a + 0.65 * grey.a, 0.35 * c.b + 0.65 * grey.b});
    }
    return out;
}

MeshGradient::Mesh mesh(const std::vector<Lab>& c)
{
    using MeshGradient::Stop;
    const Lab c0 = c.size() > 0 ? c[0] : Lab{};
    const Lab c1 = c.size() > 1 ? c[1] : c0;
    const Lab c2 = c.size() > 2 ? c[2] : c1;
    return {.columns = 3,
            .rows = 3,
            .points = AuraGeometry::points(0),
            .colors = {Stop::clear(),
                       {c0},
                       Stop::clear(),
                       {c1},
                       {c2},
                       {c1},
                       Stop::clear(),
                       {c0},
                       Stop::clear()}};
}

double ign(double x, double y)
{
    const double inner = 0.06711056 * x + 0.00583715 * y;
    const double z = 52.9829189 * (inner - std::floor(inner));
    return z - std::floor(z);
}

std::optional<QImage> quantized(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    const QImage src = image.format() == QImage::Format_RGBA32FPx4_Premultiplied
                           ? image
                           : image.convertToFormat(QImage::Format_RGBA32FPx4_Premultiplied);
    QImage out(src.size(), QImage::Format_RGBA8888_Premultiplied);
    if (src.isNull() || out.isNull())
        return std::nullopt;
    out.setColorSpace(QColorSpace::DisplayP3);
    // a linear image is encoded here; anything else is taken as encoded P3
    const bool linear = src.colorSpace().isValid() && src.colorSpace().transferFunction() ==
                                                          QColorSpace::TransferFunction::Linear;
    for (int y = 0; y < src.height(); ++y) {
        const float* in = reinterpret_cast<const float*>(src.constScanLine(y));
        uchar* px = out.scanLine(y);
        for (int x = 0; x < src.width(); ++x, in += 4, px += 4) {
            const double r = ign(x, y) - 0.5;
            const double a = in[3];
            const int a8 = round255(r, a);
            for (int c = 0; c < 3; ++c) {
                double v = in[c];
                if (linear && a > 0)
                    v = encode(std::clamp(v / a, 0.0, 1.0)) * std::clamp(a, 0.0, 1.0);
                px[c] = uchar(std::min(round255(r, v), a8));
            }
            px[3] = uchar(a8);
        }
    }
    return out;
}

std::optional<QImage> dithered(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    QImage out = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (out.isNull())
        return std::nullopt;
    out.setColorSpace(image.colorSpace().isValid() ? image.colorSpace()
                                                   : QColorSpace(QColorSpace::DisplayP3));
    SplitMix noise{41194};
    for (int y = 0; y < out.height(); ++y) {
        uchar* px = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x, px += 4) {
            const int a = px[3];
            if (a == 0)
                continue;
            const int n = int(noise.next() % 5) - 2;
            const int offset = (n * a) / 255; // towards zero
            for (int c = 0; c < 3; ++c)
                px[c] = uchar(std::clamp(px[c] + offset, 0, a));
        }
    }
    out.setColorSpace(QColorSpace::DisplayP3);
    return out;
}

Pair images(const Palette& palette)
{
    Pair out;
    for (const bool ember : {false, true}) {
        QImage image;
        if (const std::optional<QImage> hit = cache().find(palette.spec, ember)) {
            image = *hit;
        } else {
            image = forScreen(render(colors(palette, ember)));
            cache().store(palette.spec, ember, image);
        }
        (ember ? out.ember : out.lit) = image;
    }
    return out;
}

void bake(const Palette& palette, bool ember, QObject* context,
          std::function<void(const QImage&)> done)
{
    if (const std::optional<QImage> hit = cache().find(palette.spec, ember)) {
        done(*hit);
        return;
    }
    const std::vector<Lab> c = colors(palette, ember);
    const QImage linear =
        MeshGradient::render(mesh(c), pixels(), MeshGradient::Output::linearFloat);
    if (linear.isNull()) {
        done(forScreen(render(c))); // not stored
        return;
    }
    const PaletteSpec spec = palette.spec;
    QtConcurrent::run([linear] {
        return forScreen(quantized(linear).value_or(linear));
    }).then(context, [spec, ember, done = std::move(done)](const QImage& image) {
        cache().store(spec, ember, image);
        done(image);
    });
}

} // namespace AuraArt
